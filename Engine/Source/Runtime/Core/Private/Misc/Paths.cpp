/*
 * Stores the engine and project directories and wraps std::filesystem for FString paths. The
 * setters add a missing trailing slash, so the config directories are formed by plain appending;
 * until a setter is called its directory is empty and the config path is just "Config/".
 */
#include "Misc/Paths.h"

#include "Containers/StringConv.h"

#include <filesystem>

namespace
{
FString& EngineDirStorage()
{
	static FString Dir;
	return Dir;
}
FString& ProjectDirStorage()
{
	static FString Dir;
	return Dir;
}
std::filesystem::path ToPath(const FString& Path)
{
	return std::filesystem::path(FStringToUTF8(Path));
}
FString FromPath(const std::filesystem::path& Path)
{
	const std::string Text = Path.generic_string();
	return UTF8ToFString(Text.data(), Text.size());
}
FString WithTrailingSlash(const FString& Dir)
{
	// Empty stays empty, because adding a slash would turn "no directory" into the file system
	// root.
	return Dir.IsEmpty() || Dir.EndsWith(TEXT("/")) ? Dir : Dir + TEXT("/");
}
} // namespace

const FString& FPaths::EngineDir()
{
	return EngineDirStorage();
}

const FString& FPaths::ProjectDir()
{
	return ProjectDirStorage();
}

FString FPaths::EngineConfigDir()
{
	return EngineDir() + TEXT("Config/");
}

FString FPaths::ProjectConfigDir()
{
	return ProjectDir() + TEXT("Config/");
}

void FPaths::SetEngineDir(const FString& Dir)
{
	EngineDirStorage() = WithTrailingSlash(Dir);
}

void FPaths::SetProjectDir(const FString& Dir)
{
	ProjectDirStorage() = WithTrailingSlash(Dir);
}

bool FPaths::DirectoryExists(const FString& Path)
{
	// With an error code, a path that cannot be examined yields false instead of an exception.
	std::error_code Error;
	return std::filesystem::is_directory(ToPath(Path), Error);
}

bool FPaths::FileExists(const FString& Path)
{
	std::error_code Error;
	return std::filesystem::is_regular_file(ToPath(Path), Error);
}

FString FPaths::Combine(const FString& A, const FString& B)
{
	if (A.IsEmpty())
	{
		return B;
	}
	// Ensures a single slash at the join: "A/" and "/B" give "A/B".
	return WithTrailingSlash(A) + (B.StartsWith(TEXT("/")) ? B.Mid(1) : B);
}

FString FPaths::GetBaseFilename(const FString& Path)
{
	// Only the last extension is removed: "Dir/a.tar.gz" gives "a.tar".
	return FromPath(ToPath(Path).stem());
}

FString FPaths::GetExtension(const FString& Path)
{
	const FString Extension = FromPath(ToPath(Path).extension());
	return Extension.StartsWith(TEXT(".")) ? Extension.Mid(1) : Extension;
}

FString FPaths::ConvertRelativePathToFull(const FString& Path)
{
	std::error_code Error;
	// Resolves the part of the path that exists and normalises the rest, so the target need not
	// exist.
	const std::filesystem::path Full = std::filesystem::weakly_canonical(ToPath(Path), Error);
	const FString Result = Error ? Path : FromPath(Full);
	return Path.EndsWith(TEXT("/")) ? WithTrailingSlash(Result) : Result;
}
