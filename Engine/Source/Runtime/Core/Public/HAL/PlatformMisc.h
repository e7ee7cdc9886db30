#pragma once

#include "CoreTypes.h"

struct FPlatformMisc
{
	/** Capacity of the build-target name, terminator included. */
	static constexpr int32 MaxTargetNameLength = 64;

	/**
	 * Copies the build-target name into the engine's buffer, terminator included. A name that does
	 * not fit is a fatal error naming it; the buffer is never overrun.
	 */
	static CORE_API void SetUBTTargetName(const TCHAR* InName);
	/** The build-target name; "UnrealGame" until the game sets its own. */
	static CORE_API const TCHAR* GetUBTTargetName();

	/** Asks the engine loop to end after the current frame; the process then exits with ReturnCode. */
	static CORE_API void RequestExitWithStatus(uint8 ReturnCode);
	/** The exit code the last exit request asked for; 0 when none was made. */
	static CORE_API uint8 GetRequestedExitCode();
};

/** Whether something asked the engine loop to end. */
CORE_API bool IsEngineExitRequested();

struct FPlatformProcess
{
	/** Directory of the running executable, ending in "/". */
	static CORE_API const TCHAR* BaseDir();
	static CORE_API void Sleep(float Seconds);
};

struct FPlatformTime
{
	/** Monotonic seconds since an arbitrary start. */
	static CORE_API double Seconds();
};
