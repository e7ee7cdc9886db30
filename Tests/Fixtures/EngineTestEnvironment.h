#pragma once

#include "CoreMinimal.h"

/**
 * Starts the engine once per test process, as the game executable does, with the project's
 * configuration. Suites that need reflected types or loaded modules call EnsureStarted first.
 */
struct FEngineTestEnvironment
{
	static void EnsureStarted(const TCHAR* ExtraCommandLine = TEXT(""));
};
