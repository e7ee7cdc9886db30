/*
 * Sends log lines to the console and to registered output devices, and handles failed assertions,
 * failed ensures and fatal errors. One leaked state object holds the device list and the console
 * threshold, and its mutex is held while devices are called. LogfImpl formats a line and passes it
 * to GLog, except for fatal lines, which go to the devices directly and then end the process
 * through FatalError.
 */
#include "Logging/LogMacros.h"

#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

DEFINE_LOG_CATEGORY(LogTemp)
DEFINE_LOG_CATEGORY(LogInit)

namespace
{
const char* VerbosityName(ELogVerbosity::Type Verbosity)
{
	switch (Verbosity)
	{
		case ELogVerbosity::Fatal:
			return "Fatal";
		case ELogVerbosity::Error:
			return "Error";
		case ELogVerbosity::Warning:
			return "Warning";
		case ELogVerbosity::Display:
			return "Display";
		case ELogVerbosity::Verbose:
			return "Verbose";
		case ELogVerbosity::VeryVerbose:
			return "VeryVerbose";
		default:
			return "Log";
	}
}

struct FRedirectorState
{
	// Recursive because a device may log from inside its own Serialize, which takes this lock
	// again on the same thread.
	std::recursive_mutex Mutex;
	std::vector<FOutputDevice*> Devices;
	ELogVerbosity::Type ConsoleVerbosity = ELogVerbosity::Warning;
};

FRedirectorState& GetState()
{
	// Leaked on purpose: logging must keep working while static objects are being destroyed.
	static FRedirectorState* State = new FRedirectorState();
	return *State;
}

[[noreturn]] void EndProcessAfterFatal()
{
	std::fflush(stdout);
	std::fflush(stderr);
	// _Exit runs no static destructors or atexit handlers and may not flush stdio, hence the
	// flushes above.
	std::_Exit(3);
}
} // namespace

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	static FOutputDeviceRedirector Instance;
	return &Instance;
}

// Null and already registered devices are ignored, so a line reaches each device once. Only the
// pointer is stored, so the device must stay alive until it is removed.
void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
	FRedirectorState& State = GetState();
	std::lock_guard Lock(State.Mutex);
	if (Device && std::find(State.Devices.begin(), State.Devices.end(), Device) == State.Devices.end())
	{
		State.Devices.push_back(Device);
	}
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device)
{
	FRedirectorState& State = GetState();
	std::lock_guard Lock(State.Mutex);
	State.Devices.erase(std::remove(State.Devices.begin(), State.Devices.end(), Device), State.Devices.end());
}

void FOutputDeviceRedirector::SetConsoleVerbosity(ELogVerbosity::Type Verbosity)
{
	FRedirectorState& State = GetState();
	std::lock_guard Lock(State.Mutex);
	State.ConsoleVerbosity = Verbosity;
}

void FOutputDeviceRedirector::Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category)
{
	FRedirectorState& State = GetState();
	std::lock_guard Lock(State.Mutex);
	// The threshold limits the console only; devices receive every line and do their own
	// filtering.
	if (Verbosity <= State.ConsoleVerbosity)
	{
		std::fprintf(stderr, "%s: %s: %s\n", TCHAR_TO_UTF8(Category), VerbosityName(Verbosity), TCHAR_TO_UTF8(Text));
	}
	for (FOutputDevice* Device : State.Devices)
	{
		Device->Serialize(Text, Verbosity, Category);
	}
}

void FMsg::LogfImpl(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Text = FString::VPrintf(Format, Args);
	va_end(Args);
	if (Verbosity == ELogVerbosity::Fatal)
	{
		// Devices see the line first; the console gets it from FatalError, so only once.
		FRedirectorState& State = GetState();
		{
			std::lock_guard Lock(State.Mutex);
			for (FOutputDevice* Device : State.Devices)
			{
				Device->Serialize(*Text, Verbosity, Category.Name);
			}
		}
		// The finished text is passed as an argument, not as the format, so a percent sign in it
		// is not expanded again. This call does not return.
		FDebug::FatalError(TEXT("%s"), *Text);
	}
	GLog->Serialize(*Text, Verbosity, Category.Name);
}

// Writes straight to stderr without calling any device, then ends the process with exit code 3.
void FDebug::AssertFailed(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Message = FString::VPrintf(Format, Args);
	va_end(Args);
	std::fprintf(stderr, "Assertion failed: %s [File:%s] [Line: %d]\n%s\n", Expr, File, Line, TCHAR_TO_UTF8(*Message));
	EndProcessAfterFatal();
}

// Unlike AssertFailed, this reports an error through GLog and returns, so the caller carries on.
void FDebug::EnsureFailed(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line, const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Message = FString::VPrintf(Format, Args);
	va_end(Args);
	const FString Text =
	    FString::Printf(TEXT("Ensure condition failed: %hs [File:%hs] [Line: %d] %s"), Expr, File, Line, *Message);
	GLog->Serialize(*Text, ELogVerbosity::Error, TEXT("LogOutputDevice"));
}

void FDebug::FatalError(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	const FString Message = FString::VPrintf(Format, Args);
	va_end(Args);
	std::fprintf(stderr, "Fatal error: %s\n", TCHAR_TO_UTF8(*Message));
	EndProcessAfterFatal();
}
