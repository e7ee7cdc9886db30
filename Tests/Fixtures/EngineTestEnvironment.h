#pragma once

#include "CoreMinimal.h"

class UClass;
class UGameInstance;
class UGameEngine;

/**
 * Starts the engine once per test process, as the game executable does (PreInit, then Init), with
 * the project's configuration and the suite's command line. Suites that need reflected types, the
 * engine object or a game instance call EnsureStarted first.
 */
struct FEngineTestEnvironment
{
	/** A second call with another command line is a bug in the suite: the engine starts once per process. */
	static void EnsureStarted(const TCHAR* CommandLine = TEXT(""));

	static UGameEngine* GetGameEngine();

	/**
	 * Replaces the engine's game instance by one of Class, made the way the engine's start-up makes it
	 * (world context, first empty world, Init). The previous one is shut down and collected.
	 */
	static UGameInstance* StartGameInstance(UClass* Class);
	/** Puts back a game instance of the configured class, as the engine had after start-up. */
	static void RestoreGameInstance();
};
