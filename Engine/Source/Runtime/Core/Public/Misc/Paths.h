#pragma once

#include "Containers/UnrealString.h"

/** Engine and project directories (set once at start-up) and path helpers. Directories end in "/". */
struct FPaths
{
	static CORE_API const FString& EngineDir();
	static CORE_API const FString& ProjectDir();
	static CORE_API FString EngineConfigDir();
	static CORE_API FString ProjectConfigDir();
	static CORE_API void SetEngineDir(const FString& Dir);
	static CORE_API void SetProjectDir(const FString& Dir);

	static CORE_API bool DirectoryExists(const FString& Path);
	static CORE_API bool FileExists(const FString& Path);
	static CORE_API FString Combine(const FString& A, const FString& B);
	/** File name without directory and extension. */
	static CORE_API FString GetBaseFilename(const FString& Path);
	static CORE_API FString GetExtension(const FString& Path);
	static CORE_API FString ConvertRelativePathToFull(const FString& Path);
};
