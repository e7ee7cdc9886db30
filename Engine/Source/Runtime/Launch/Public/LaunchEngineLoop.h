#pragma once

#include "CoreMinimal.h"

/**
 * The engine's start-up, main loop and shut-down, on the game thread. The game executable's entry
 * point and the test suites drive it the same way: PreInit, Init, Tick..., Exit.
 */
class FEngineLoop
{
public:
	/**
	 * Reads the command line, checks the project name, finds the engine and project directories,
	 * loads the configuration, registers every compiled-in type and loads the project's modules.
	 * A wrong project name or a missing engine directory is a fatal error with its own message.
	 */
	int32 PreInit(const TCHAR* CommandLine);
	bool IsPreInitDone() const { return bPreInitDone; }

	/**
	 * Starts the game: creates the engine object (GEngine), then the movie player, which subscribes to
	 * the map-load notifications before the game instance exists, then the game instance of the class
	 * the project's settings name (its Init runs), and loads the entry map when one is configured.
	 */
	int32 Init();
	bool IsInitDone() const { return bInitDone; }

	/** One frame: the time since the last frame goes to the core ticker (HTTP completions among its work). */
	void Tick();
	/**
	 * Ticks frames until something asks the engine to exit (FPlatformMisc::RequestExitWithStatus),
	 * at most MaxFramesPerSecond a second: a headless game has no display to wait for.
	 */
	void Run(double MaxFramesPerSecond = 200.0);
	/**
	 * Shuts the engine down: the game instance, its world and every world context, the movie player,
	 * the engine object (collected), then the modules, the last loaded first.
	 */
	void Exit();

private:
	bool bPreInitDone = false;
	bool bInitDone = false;
	double LastTickTime = 0.0;
};

extern FEngineLoop GEngineLoop;

/**
 * The game's whole run: PreInit, then AfterPreInit (the game's own preparation, with the
 * configuration loaded; returning false ends the run with exit code 1), Init, frames until an exit
 * is requested, Exit. Returns the exit code that was requested.
 */
int32 GuardedMain(const TCHAR* CommandLine, TFunction<bool()> AfterPreInit = nullptr);

/** Checks of the project's identity at start-up; each returns an error text, or empty when all is well. */
struct FProjectChecks
{
	/**
	 * The name must be non-empty and other than "None"; a project file named on the command line
	 * (its first token ending in ".uproject") must bear the same name.
	 */
	static FString ValidateProjectName(const FString& ProjectName, const TCHAR* CommandLine);
	/**
	 * The engine directory: BaseDir + "../../../Engine/" when that has a "Binaries" folder, else
	 * BaseDir + ForeignEngineDir when that has one. Empty when neither has.
	 */
	static FString ResolveEngineDir(const FString& BaseDir, const FString& ForeignEngineDir);
	/** The project file named on the command line, or empty. */
	static FString ProjectFileFromCommandLine(const TCHAR* CommandLine);
};
