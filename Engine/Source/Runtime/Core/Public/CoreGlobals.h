#pragma once

#include "CoreTypes.h"

/** True while the engine's main loop runs. */
extern CORE_API bool GIsRunning;
/** Set by a request to leave the main loop. */
extern CORE_API bool GIsRequestingExit;

/** The thread that runs the engine loop: map loads, Blueprint calls, HTTP completions. */
CORE_API bool IsInGameThread();
/** Makes the calling thread the game thread (the engine's start-up does this). */
CORE_API void SetGameThreadToCurrent();

/*
 * Project identity. The primary game module defines these (IMPLEMENT_PRIMARY_GAME_MODULE); the
 * engine reads them at start-up.
 */
/** The project's name, present from program load; 64 characters with the terminator. */
extern TCHAR GInternalProjectName[64];
/** False: the executable serves one project, whose name is GInternalProjectName. */
extern bool GIsGameAgnosticExe;
/** Path from the executable's directory to the engine directory, ending in "/", used when the default has no binaries.
 */
extern const TCHAR* GForeignEngineDir;
