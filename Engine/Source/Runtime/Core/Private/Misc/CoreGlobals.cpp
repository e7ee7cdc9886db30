/*
 * Keeps process-wide run state: which thread is the game thread, the target name, the exit request
 * with its code, and a start-up journal. RequestExitWithStatus ends nothing by itself; it stores
 * the code and raises a flag that callers poll through IsEngineExitRequested. The journal keeps
 * entries in order under a mutex until Close, after which Record drops new ones but GetEntries
 * still returns the old.
 */
#include "CoreGlobals.h"

#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"
#include "Misc/AssertionMacros.h"
#include "Misc/StartupJournal.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

bool GIsRunning = false;
bool GIsRequestingExit = false;

namespace
{
std::thread::id& GameThreadId()
{
	// The thread that runs static initialisation is the game thread until start-up says otherwise.
	static std::thread::id Id = std::this_thread::get_id();
	return Id;
}

TCHAR GTargetNameBuffer[FPlatformMisc::MaxTargetNameLength] = u"UnrealGame";

struct FJournal
{
	std::mutex Mutex;
	TArray<FString> Entries;
	bool bClosed = false;
};

FJournal& GetJournal()
{
	// Built on first use and never deleted, so static initialisers and destructors in other files
	// can use it whatever their order.
	static FJournal* Journal = new FJournal();
	return *Journal;
}
} // namespace

bool IsInGameThread()
{
	return std::this_thread::get_id() == GameThreadId();
}

void SetGameThreadToCurrent()
{
	GameThreadId() = std::this_thread::get_id();
}

void FPlatformMisc::SetUBTTargetName(const TCHAR* InName)
{
	const size_t Length = std::char_traits<TCHAR>::length(InName);
	// The buffer must also hold the terminator, so a name may have at most MaxTargetNameLength - 1
	// characters.
	if (Length >= static_cast<size_t>(MaxTargetNameLength))
	{
		FDebug::FatalError(TEXT("Build-target name '%s' has %d characters; at most %d fit"), InName,
		                   static_cast<int32>(Length), MaxTargetNameLength - 1);
	}
	// Length + 1 copies the terminator too.
	std::char_traits<TCHAR>::copy(GTargetNameBuffer, InName, Length + 1);
	FStartupJournal::Record(FString(TEXT("SetTargetName ")) + InName);
}

const TCHAR* FPlatformMisc::GetUBTTargetName()
{
	return GTargetNameBuffer;
}

namespace
{
std::atomic<uint8> GRequestedExitCode{0};
} // namespace

void FPlatformMisc::RequestExitWithStatus(uint8 ReturnCode)
{
	GRequestedExitCode = ReturnCode;
	GIsRequestingExit = true;
}

uint8 FPlatformMisc::GetRequestedExitCode()
{
	return GRequestedExitCode;
}

bool IsEngineExitRequested()
{
	return GIsRequestingExit;
}

const TCHAR* FPlatformProcess::BaseDir()
{
	static const FString Dir = []()
	{
		// With an error code the call does not throw; on failure the result is "./". A link to
		// /opt/app/Game gives "/opt/app/".
		std::error_code Error;
		const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
		const std::string Parent = Error ? std::string(".") : Exe.parent_path().string();
		return UTF8ToFString(Parent.data(), Parent.size()) + TEXT("/");
	}();
	return *Dir;
}

void FPlatformProcess::Sleep(float Seconds)
{
	std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

double FPlatformTime::Seconds()
{
	using FClock = std::chrono::steady_clock;
	// The steady clock never runs backwards, but its zero point is arbitrary, so only differences
	// between two readings mean anything.
	return std::chrono::duration<double>(FClock::now().time_since_epoch()).count();
}

void FStartupJournal::Record(const FString& Entry)
{
	FJournal& Journal = GetJournal();
	std::lock_guard Lock(Journal.Mutex);
	if (!Journal.bClosed)
	{
		Journal.Entries.Add(Entry);
	}
}

TArray<FString> FStartupJournal::GetEntries()
{
	FJournal& Journal = GetJournal();
	std::lock_guard Lock(Journal.Mutex);
	return Journal.Entries;
}

void FStartupJournal::Close()
{
	FJournal& Journal = GetJournal();
	std::lock_guard Lock(Journal.Mutex);
	Journal.bClosed = true;
}

bool FStartupJournal::IsClosed()
{
	FJournal& Journal = GetJournal();
	std::lock_guard Lock(Journal.Mutex);
	return Journal.bClosed;
}
