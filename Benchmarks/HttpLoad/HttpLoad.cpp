// Load program of the HTTP module and the web-service client, against the local school service
// on loopback, in one run:
//  (a) 1,000 Logins in flight at once on one client, each answered after 100 ms: the game
//      thread's cost of every engine frame (whose work is the HTTP manager's tick), median and
//      p99, as wall time and as the game thread's CPU time, with every request answered exactly once;
//  (b) 2,000 Login round trips, 64 at a time, through the client, against the same 2,000 POSTs
//      made by a plain libcurl multi loop: the ratio of their wall times.
//
// Usage: HttpLoad [--fps N] [--rounds N] [--concurrency N] [--only a|b]

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/BlueprintClassBuilder.h"
#include "CoreMinimal.h"
#include "HAL/PlatformMisc.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "PlainCurlClient.h"
#include "ServiceProcess.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "webservice/HTTPHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int InFlightCount = 1000;
constexpr int RoundTripCount = 2000;
int RoundTripConcurrency = 64;

/** What the listener's event does with each delivery; set per scenario. */
std::function<void(const FGenericResponse&, bool)> GOnLogin;

struct FPercentiles
{
	double Median = 0.0;
	double P99 = 0.0;
	double Max = 0.0;
};

FPercentiles Summarise(std::vector<double> Samples)
{
	FPercentiles Result;
	if (Samples.empty())
	{
		return Result;
	}
	std::sort(Samples.begin(), Samples.end());
	Result.Median = Samples[Samples.size() / 2];
	Result.P99 = Samples[static_cast<size_t>(std::max(0.0, std::ceil(0.99 * Samples.size()) - 1))];
	Result.Max = Samples.back();
	return Result;
}

double Median(std::vector<double> Values)
{
	std::sort(Values.begin(), Values.end());
	return Values[Values.size() / 2];
}

/** Time the calling thread has spent on a CPU: what a frame costs the game thread, without the time others ran. */
double ThreadCpuSeconds()
{
	timespec Now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
	return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

FString ToFString(const std::string& Text)
{
	return UTF8ToFString(Text.data(), Text.size());
}

/** A client as content makes it, with a Blueprint event bound to its OnLoginResponse. */
struct FLoginContent
{
	TStrongObjectPtr<UHTTPHelper> Client;
	TStrongObjectPtr<UObject> Listener;

	FLoginContent()
	{
		UFunction* Signature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
		                                             TEXT("LoginResponseSignature__DelegateSignature"));
		UClass* ListenerClass = FBlueprintClassBuilder(UObject::StaticClass(), TEXT("BP_LoadListener_C"))
		                            .AddCustomEvent(TEXT("OnLoginDone"), Signature,
		                                            [](UObject*, FBlueprintFrame& Frame) {
			                                            GOnLogin(Frame.Get<FGenericResponse>(TEXT("ResponseStruct")),
			                                                     Frame.Get<bool>(TEXT("bSuccess")));
		                                            })
		                            .Build();
		Client.Reset(NewObject<UHTTPHelper>());
		Listener.Reset(NewObject<UObject>(GetTransientPackage(), ListenerClass));
		FString Error;
		if (!FBlueprintAccess::BindEvent(Client.Get(), TEXT("OnLoginResponse"), Listener.Get(), TEXT("OnLoginDone"),
		                                 &Error))
		{
			std::fprintf(stderr, "binding failed: %s\n", FStringToUTF8(Error).c_str());
			std::exit(1);
		}
	}

	void Login(const FString& Url, const FString& Username, const FString& Password)
	{
		FString Error;
		if (!CallBlueprintFunction(Client.Get(), TEXT("Login"), &Error, Url, Username, Password))
		{
			std::fprintf(stderr, "Login refused: %s\n", FStringToUTF8(Error).c_str());
			std::exit(1);
		}
	}
};

/** The engine's per-frame delivery time, as configured. */
double ConfiguredDeliveryTime()
{
	double Seconds = 0.0;
	GConfig->GetDouble(TEXT("HTTP"), TEXT("HttpMaxDeliveryTimePerTick"), Seconds, GEngineIni);
	return Seconds;
}

/** Clock ticks the hypervisor took from this machine's CPUs so far (the "steal" column of /proc/stat). */
long long StolenTicks()
{
	std::ifstream Stat("/proc/stat");
	std::string Cpu;
	long long Values[8] = {};
	Stat >> Cpu;
	for (long long& Value : Values)
	{
		Stat >> Value;
	}
	return Values[7];
}

struct FInFlightRound
{
	FPercentiles Wall;
	FPercentiles Cpu;
	/** Frames while requests were in flight and nothing was delivered. */
	FPercentiles WaitingWall;
	size_t Frames = 0;
	double CallsSeconds = 0.0;
	double DeliveredAfterSeconds = 0.0;
	int MostInOneFrame = 0;
	long long Stolen = 0;
	bool bEachAnsweredOnce = false;
};

/** (a), one round: every request started in one frame, then frames at the given rate until all answers are in. */
FInFlightRound RunInFlightRound(FLoginContent& Content, const FServiceProcess& Service, double FramesPerSecond)
{
	std::vector<int> Answers(InFlightCount + 1, 0);
	int Delivered = 0;
	int Failed = 0;
	GOnLogin = [&](const FGenericResponse& Response, bool bSuccess)
	{
		++Delivered;
		const int Id = std::atoi(FStringToUTF8(Response.Content.Id).c_str());
		if (bSuccess && Id >= 1 && Id <= InFlightCount)
		{
			++Answers[Id];
		}
		else
		{
			++Failed;
		}
	};
	const FString Url = ToFString(Service.GetUrl(true, "/login"));

	FInFlightRound Round;
	const long long StolenBefore = StolenTicks();
	const double CallsStart = FPlatformTime::Seconds();
	for (int Index = 0; Index < InFlightCount; ++Index)
	{
		Content.Login(Url, ToFString("pupil-" + std::to_string(Index)), ToFString("secret-" + std::to_string(Index)));
	}
	Round.CallsSeconds = FPlatformTime::Seconds() - CallsStart;

	// Room for every frame up front: growing a vector inside a measured frame would be measured too.
	std::vector<double> WallSeconds;
	std::vector<double> CpuSeconds;
	std::vector<double> WaitingSeconds;
	WallSeconds.reserve(4096);
	CpuSeconds.reserve(4096);
	WaitingSeconds.reserve(4096);
	const double FrameSeconds = 1.0 / FramesPerSecond;
	double NextFrame = FPlatformTime::Seconds();
	double LastDelivery = CallsStart;
	int IdleFramesAfterLast = 0;
	// A few frames past the last answer show that nothing more comes.
	while (IdleFramesAfterLast < 30 && FPlatformTime::Seconds() - CallsStart < 60.0)
	{
		while (FPlatformTime::Seconds() < NextFrame)
		{
			FPlatformProcess::Sleep(0.0002f);
		}
		NextFrame += FrameSeconds;
		const int Before = Delivered;
		const double WallStart = FPlatformTime::Seconds();
		const double CpuStart = ThreadCpuSeconds();
		GEngineLoop.Tick();
		const double CpuEnd = ThreadCpuSeconds();
		const double WallEnd = FPlatformTime::Seconds();
		CpuSeconds.push_back(CpuEnd - CpuStart);
		WallSeconds.push_back(WallEnd - WallStart);
		Round.MostInOneFrame = std::max(Round.MostInOneFrame, Delivered - Before);
		if (Delivered == Before && Delivered < InFlightCount)
		{
			WaitingSeconds.push_back(WallSeconds.back());
		}
		if (Delivered > Before)
		{
			LastDelivery = FPlatformTime::Seconds();
		}
		IdleFramesAfterLast = Delivered >= InFlightCount ? IdleFramesAfterLast + 1 : 0;
	}
	Round.Stolen = StolenTicks() - StolenBefore;
	Round.Wall = Summarise(WallSeconds);
	Round.Cpu = Summarise(CpuSeconds);
	Round.WaitingWall = Summarise(WaitingSeconds);
	Round.Frames = WallSeconds.size();
	Round.DeliveredAfterSeconds = LastDelivery - CallsStart;
	Round.bEachAnsweredOnce = Delivered == InFlightCount && Failed == 0 &&
	                          std::all_of(Answers.begin() + 1, Answers.end(), [](int Count) { return Count == 1; });
	return Round;
}

/** (a): rounds of 1,000 requests in flight; the goal holds on the median round. */
bool RunInFlight(FLoginContent& Content, const FServiceProcess& Service, double FramesPerSecond, int Rounds)
{
	const FHttpModule& Http = FHttpModule::Get();
	std::printf("(a) %d Logins in flight on one client, each answered after 100 ms; frames at %.0f per second; "
	            "HttpMaxConnectionsPerServer=%d, HttpMaxDeliveryTimePerTick=%.2f ms\n",
	            InFlightCount, FramesPerSecond, Http.GetHttpMaxConnectionsPerServer(), ConfiguredDeliveryTime() * 1e3);
	std::vector<double> WallP99;
	std::vector<double> CpuP99;
	bool bEachOnce = true;
	for (int Index = 0; Index < Rounds; ++Index)
	{
		const FInFlightRound Round = RunInFlightRound(Content, Service, FramesPerSecond);
		std::printf("    round %d: %zu frames; frame wall time median %.3f ms, p99 %.3f ms, max %.3f ms; game-thread "
		            "CPU time median %.3f ms, p99 %.3f ms, max %.3f ms\n",
		            Index + 1, Round.Frames, Round.Wall.Median * 1e3, Round.Wall.P99 * 1e3, Round.Wall.Max * 1e3,
		            Round.Cpu.Median * 1e3, Round.Cpu.P99 * 1e3, Round.Cpu.Max * 1e3);
		std::printf("             frames with requests in flight and nothing to deliver: median %.4f ms, max %.4f ms\n",
		            Round.WaitingWall.Median * 1e3, Round.WaitingWall.Max * 1e3);
		std::printf("             starting them took %.1f ms (content's calls, one frame); each answered exactly "
		            "once: %s; at most %d in a frame, the last %.0f ms after the start; CPU time stolen by the host "
		            "meanwhile: %.0f ms\n",
		            Round.CallsSeconds * 1e3, Round.bEachAnsweredOnce ? "yes" : "NO", Round.MostInOneFrame,
		            Round.DeliveredAfterSeconds * 1e3, Round.Stolen * 1e3 / sysconf(_SC_CLK_TCK));
		WallP99.push_back(Round.Wall.P99);
		CpuP99.push_back(Round.Cpu.P99);
		bEachOnce &= Round.bEachAnsweredOnce;
	}
	std::printf("(a) median of %d rounds: frame p99 %.3f ms wall, %.3f ms game-thread CPU (goal p99 <= 0.5 ms); every "
	            "request answered exactly once: %s\n",
	            Rounds, Median(WallP99) * 1e3, Median(CpuP99) * 1e3, bEachOnce ? "yes" : "NO");
	return bEachOnce && Median(WallP99) <= 0.0005;
}

/** (b), the client's side: RoundTripCount Logins, RoundTripConcurrency at a time, frames as fast as they come. */
double RunModuleRoundTrips(FLoginContent& Content, const FString& Url, int& OutSucceeded)
{
	int Started = 0;
	int Done = 0;
	OutSucceeded = 0;
	GOnLogin = [&](const FGenericResponse& Response, bool bSuccess)
	{
		++Done;
		OutSucceeded += bSuccess && Response.Result == TEXT("OK") ? 1 : 0;
		if (Started < RoundTripCount)
		{
			++Started;
			Content.Login(Url, TEXT("giulia.rossi"), TEXT("Girasole-42"));
		}
	};
	const double Start = FPlatformTime::Seconds();
	while (Started < RoundTripConcurrency)
	{
		++Started;
		Content.Login(Url, TEXT("giulia.rossi"), TEXT("Girasole-42"));
	}
	while (Done < RoundTripCount)
	{
		GEngineLoop.Tick();
	}
	return FPlatformTime::Seconds() - Start;
}

bool RunRoundTrips(FLoginContent& Content, const FServiceProcess& Service, const std::string& ServiceKey, int Rounds)
{
	const FString Url = ToFString(Service.GetUrl(false, "/login"));
	// The body the client posts for these values: every character in them is one the form encoding keeps.
	const std::string Body = "Digest=" + ServiceKey + "&Username=giulia.rossi&Password=Girasole-42";
	const std::vector<std::string> Headers = {"Content-Type: application/x-www-form-urlencoded", "Accept:", "Expect:"};

	std::vector<double> ModuleSeconds;
	std::vector<double> PlainSeconds;
	bool bAllSucceeded = true;
	for (int Round = 0; Round < Rounds; ++Round)
	{
		int ModuleSucceeded = 0;
		ModuleSeconds.push_back(RunModuleRoundTrips(Content, Url, ModuleSucceeded));
		const FPlainCurlClient::FResult Plain =
		    FPlainCurlClient::PostMany(FStringToUTF8(Url), Body, Headers, RoundTripCount, RoundTripConcurrency);
		PlainSeconds.push_back(Plain.Seconds);
		bAllSucceeded &= ModuleSucceeded == RoundTripCount && Plain.Succeeded == RoundTripCount;
		std::printf("    round %d: module %.1f ms (%d ok), plain libcurl %.1f ms (%d ok)\n", Round + 1,
		            ModuleSeconds.back() * 1000.0, ModuleSucceeded, Plain.Seconds * 1000.0, Plain.Succeeded);
	}
	const double Ratio = Median(ModuleSeconds) / Median(PlainSeconds);
	std::printf("(b) %d Login round trips, %d at a time: module %.1f ms, plain libcurl multi %.1f ms (medians of %d "
	            "rounds); ratio module/plain %.3f (goal <= 1.1)\n",
	            RoundTripCount, RoundTripConcurrency, Median(ModuleSeconds) * 1000.0, Median(PlainSeconds) * 1000.0,
	            Rounds, Ratio);
	return bAllSucceeded && Ratio <= 1.1;
}

std::string ArgText(int ArgC, char** ArgV, const char* Name)
{
	for (int Index = 1; Index + 1 < ArgC; ++Index)
	{
		if (std::strcmp(ArgV[Index], Name) == 0)
		{
			return ArgV[Index + 1];
		}
	}
	return std::string();
}

double ArgValue(int ArgC, char** ArgV, const char* Name, double Default)
{
	const std::string Text = ArgText(ArgC, ArgV, Name);
	return Text.empty() ? Default : std::atof(Text.c_str());
}
} // namespace

int main(int ArgC, char** ArgV)
{
	const double FramesPerSecond = ArgValue(ArgC, ArgV, "--fps", 60.0);
	const int Rounds = static_cast<int>(ArgValue(ArgC, ArgV, "--rounds", 3.0));
	RoundTripConcurrency = static_cast<int>(ArgValue(ArgC, ArgV, "--concurrency", RoundTripConcurrency));
	const std::string Only = ArgText(ArgC, ArgV, "--only");

	// First, while this process has no other thread: the service's own process.
	FServiceProcess Service;
	if (!Service.Fork())
	{
		std::fprintf(stderr, "the school service's process could not be made\n");
		return 1;
	}
	// A thousand requests at once are a thousand connections: the engine's per-server limit would queue them.
	GEngineLoop.PreInit(TEXT("-ini:Engine:[HTTP]:HttpMaxConnectionsPerServer=0"));
	FString Key;
	GConfig->GetString(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"), Key, GGameIni);
	if (!Service.Start(FStringToUTF8(Key), InFlightCount, InFlightCount + RoundTripConcurrency * 2 + 16,
	                   std::chrono::milliseconds(100)))
	{
		std::fprintf(stderr, "the school service did not start\n");
		return 1;
	}

	FLoginContent Content;
	const bool bInFlightGoal = Only == "b" || RunInFlight(Content, Service, FramesPerSecond, Rounds);
	const bool bRoundTripGoal = Only == "a" || RunRoundTrips(Content, Service, FStringToUTF8(Key), Rounds);
	Content.Client.Reset();
	Content.Listener.Reset();
	GOnLogin = nullptr;
	GEngineLoop.Exit();
	std::fflush(stdout);
	Service.Stop();
	std::printf("goals %s\n", bInFlightGoal && bRoundTripGoal ? "met" : "NOT met");
	return bInFlightGoal && bRoundTripGoal ? 0 : 2;
}
