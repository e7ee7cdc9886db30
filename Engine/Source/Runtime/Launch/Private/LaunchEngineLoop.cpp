/*
 * Starts, runs and shuts down the engine through one global loop object. PreInit settles the
 * command line, the directories, the config and the game modules; Init then creates the game
 * engine and the movie player, and checks enforce that order. GuardedMain adds the frame loop,
 * which ticks the core ticker until an exit is requested, and finishes with Exit. The project
 * checks return their findings as strings, and PreInit decides which of them are fatal.
 */
#include "LaunchEngineLoop.h"

#include "Containers/Ticker.h"
#include "Engine/GameEngine.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "Misc/StartupJournal.h"
#include "ProjectDescriptor.h"
#include "Modules/ModuleManager.h"
#include "MoviePlayer.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All)

FEngineLoop GEngineLoop;

// Only the first token counts: "Game/My.uproject -log" gives "Game/My.uproject", while "-log
// Game/My.uproject" gives an empty string.
FString FProjectChecks::ProjectFileFromCommandLine(const TCHAR* CommandLine)
{
	const TArray<FString> Tokens = FParse::Tokens(CommandLine);
	if (!Tokens.IsEmpty() && !Tokens[0].StartsWith(TEXT("-")) && Tokens[0].EndsWith(TEXT(".uproject")))
	{
		return Tokens[0];
	}
	return FString();
}

// Returns the reason for a rejection, or an empty string when the name is accepted. For the
// project MyGame, "/p/mygame.uproject" passes because case is ignored, and "/p/Other.uproject" is
// rejected. A command line without a project file passes too.
FString FProjectChecks::ValidateProjectName(const FString& ProjectName, const TCHAR* CommandLine)
{
	if (ProjectName.IsEmpty() || ProjectName.Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		return FString::Printf(TEXT("This executable is bound to one project, but its project name is '%s'"),
		                       *ProjectName);
	}
	const FString ProjectFile = ProjectFileFromCommandLine(CommandLine);
	if (!ProjectFile.IsEmpty() && !FPaths::GetBaseFilename(ProjectFile).Equals(ProjectName, ESearchCase::IgnoreCase))
	{
		return FString::Printf(TEXT("The project file '%s' does not belong to this game, which is '%s'"), *ProjectFile,
		                       *ProjectName);
	}
	return FString();
}

FString FProjectChecks::ResolveEngineDir(const FString& BaseDir, const FString& ForeignEngineDir)
{
	const FString DefaultDir = BaseDir + TEXT("../../../Engine/");
	if (FPaths::DirectoryExists(DefaultDir + TEXT("Binaries")))
	{
		return DefaultDir;
	}
	const FString ForeignDir = BaseDir + ForeignEngineDir;
	// Without the test for an empty ForeignEngineDir, BaseDir itself would be taken for an engine
	// directory whenever it holds a Binaries folder.
	if (!ForeignEngineDir.IsEmpty() && FPaths::DirectoryExists(ForeignDir + TEXT("Binaries")))
	{
		return ForeignDir;
	}
	return FString();
}

namespace
{
/** Loads the modules the project file names; without a project file, the module named after the project. */
void LoadProjectModules(const FString& ProjectName, const FString& ProjectFilePath)
{
	TArray<FString> ModuleNames;
	if (FPaths::FileExists(ProjectFilePath))
	{
		FProjectDescriptor Descriptor;
		FString Error;
		if (!FProjectDescriptor::Load(ProjectFilePath, Descriptor, Error))
		{
			FDebug::FatalError(TEXT("The project file '%s' could not be read: %s"), *ProjectFilePath, *Error);
		}
		for (const FModuleDescriptor& Module : Descriptor.Modules)
		{
			ModuleNames.Add(Module.Name);
		}
	}
	else
	{
		UE_LOG(LogLaunch, Warning, TEXT("No project file at '%s'; loading the module '%s'"), *ProjectFilePath,
		       *ProjectName);
		ModuleNames.Add(ProjectName);
	}
	// Modules load in the order in which the project file lists them.
	for (const FString& ModuleName : ModuleNames)
	{
		if (!FModuleManager::Get().LoadModule(FName(ModuleName)))
		{
			FDebug::FatalError(TEXT("The game module '%s' could not be loaded"), *ModuleName);
		}
	}
}
} // namespace

int32 FEngineLoop::PreInit(const TCHAR* CommandLine)
{
	checkf(!bPreInitDone, TEXT("The engine was started twice"));
	SetGameThreadToCurrent();
	// From here on the engine runs: later registrations are not start-up registrations.
	FStartupJournal::Close();
	FCommandLine::Set(CommandLine);
	if (FParse::Param(CommandLine, TEXT("LogVerbose")))
	{
		GLog->SetConsoleVerbosity(ELogVerbosity::Log);
	}

	const FString ProjectName(GInternalProjectName);
	const FString NameError = FProjectChecks::ValidateProjectName(ProjectName, CommandLine);
	if (!NameError.IsEmpty())
	{
		FDebug::FatalError(TEXT("%s"), *NameError);
	}

	FString BaseDir(FPlatformProcess::BaseDir());
	// BaseDir keeps the platform's directory when the switch is absent. The closing slash matters
	// because later paths are appended directly: "/g/Bin" would otherwise give
	// "/g/Bin../../../Engine/".
	FParse::Value(CommandLine, TEXT("basedir="), BaseDir);
	if (!BaseDir.EndsWith(TEXT("/")))
	{
		BaseDir += TEXT("/");
	}
	const FString EngineDir = FProjectChecks::ResolveEngineDir(BaseDir, GForeignEngineDir);
	if (EngineDir.IsEmpty())
	{
		FDebug::FatalError(TEXT("No engine directory with binaries at '%s../../../Engine/' or at '%s%s'"), *BaseDir,
		                   *BaseDir, GForeignEngineDir);
	}
	FPaths::SetEngineDir(FPaths::ConvertRelativePathToFull(EngineDir));
	const FString ProjectFile = FProjectChecks::ProjectFileFromCommandLine(CommandLine);
	// Keeps everything up to the last slash: "/p/My/My.uproject" gives "/p/My/". A bare
	// "My.uproject" has no slash, so Find yields -1, Left(0) is empty and the directory becomes
	// "./".
	const FString ProjectDir =
	    ProjectFile.IsEmpty()
	        ? BaseDir + TEXT("../../")
	        : ProjectFile.Left(ProjectFile.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd) + 1);
	FPaths::SetProjectDir(FPaths::ConvertRelativePathToFull(ProjectDir.IsEmpty() ? FString(TEXT("./")) : ProjectDir));

	// Both directories are set by now, as config files are looked up beneath them.
	FConfigCacheIni::InitializeConfigSystem();
	ProcessNewlyLoadedUObjects();

	LoadProjectModules(ProjectName,
	                   ProjectFile.IsEmpty() ? FPaths::ProjectDir() + ProjectName + TEXT(".uproject") : ProjectFile);
	bPreInitDone = true;
	// Gives the first Tick a starting point, so its delta is the time since here and not since the
	// clock's zero.
	LastTickTime = FPlatformTime::Seconds();
	return 0;
}

int32 FEngineLoop::Init()
{
	checkf(bPreInitDone, TEXT("The engine's Init runs after its PreInit"));
	checkf(!bInitDone, TEXT("The engine was initialised twice"));
	UGameEngine* GameEngine = NewObject<UGameEngine>(GetTransientPackage(), UGameEngine::StaticClass());
	// Keeps the garbage collector from freeing the engine object until Exit takes it off the root
	// set.
	GameEngine->AddToRoot();
	GEngine = GameEngine;
	// Before the game instance: the game's load-start handler is then the newer one and runs first.
	CreateMoviePlayer();
	GetMoviePlayer()->Initialize();
	GameEngine->Init();
	bInitDone = true;
	GameEngine->Start();
	return 0;
}

void FEngineLoop::Tick()
{
	const double Now = FPlatformTime::Seconds();
	// Subtracts as doubles and narrows only the small difference, since a large clock value would
	// lose its fractions in a float.
	const float DeltaTime = static_cast<float>(Now - LastTickTime);
	LastTickTime = Now;
	FTSTicker::GetCoreTicker().Tick(DeltaTime);
}

void FEngineLoop::Run(double MaxFramesPerSecond)
{
	// The limit must be above zero. At 60 frames per second a frame has about 16.7 ms, so one that
	// took 10 ms sleeps for the remaining 6.7 ms.
	const double FrameTime = 1.0 / MaxFramesPerSecond;
	while (!IsEngineExitRequested())
	{
		const double FrameStart = FPlatformTime::Seconds();
		Tick();
		const double Left = FrameStart + FrameTime - FPlatformTime::Seconds();
		// Asks about the exit again because Tick may have requested it, and the loop should then
		// end without a last sleep.
		if (Left > 0.0 && !IsEngineExitRequested())
		{
			FPlatformProcess::Sleep(static_cast<float>(Left));
		}
	}
}

int32 GuardedMain(const TCHAR* CommandLine, TFunction<bool()> AfterPreInit)
{
	if (const int32 Error = GEngineLoop.PreInit(CommandLine))
	{
		return Error;
	}
	// An empty function counts as success. When it returns false, Init has not run yet; Exit
	// allows for that by testing GEngine.
	if (AfterPreInit && !AfterPreInit())
	{
		GEngineLoop.Exit();
		return 1;
	}
	GEngineLoop.Init();
	GEngineLoop.Run();
	GEngineLoop.Exit();
	return FPlatformMisc::GetRequestedExitCode();
}

void FEngineLoop::Exit()
{
	if (UEngine* Engine = GEngine)
	{
		// PreExit and the movie player's teardown run while GEngine is still set. Only then is the
		// object unrooted and marked, so that the collection can free it.
		Engine->PreExit();
		DestroyMoviePlayer();
		GEngine = nullptr;
		Engine->RemoveFromRoot();
		Engine->MarkAsGarbage();
		CollectGarbage();
	}
	bInitDone = false;
	// Comes after the collection, so that module code is still loaded while the objects are
	// destroyed.
	FModuleManager::Get().UnloadModulesAtShutdown();
}
