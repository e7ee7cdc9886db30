// Shutting the engine down with requests in flight: it ends promptly, whatever the servers do, and
// no completion runs afterwards. The engine stays down, so this suite has a process of its own, and
// a test that needs an engine of its own runs in a child process.

#include "CoreMinimal.h"
#include "EngineTestEnvironment.h"
#include "EnginePump.h"
#include "HAL/PlatformMisc.h"
#include "Http.h"
#include "LaunchEngineLoop.h"
#include "Misc/ConfigCacheIni.h"
#include "SchoolService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
FHttpRequestRef StartRequest(const FSchoolService& Service, const char* Path, TFunction<void()> OnComplete)
{
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	const std::string Url = Service.GetUrl(Path);
	Request->SetURL(UTF8ToFString(Url.data(), Url.size()));
	Request->OnProcessRequestComplete().BindLambda(
	    [OnComplete = std::move(OnComplete)](FHttpRequestPtr, FHttpResponsePtr, bool) { OnComplete(); });
	Request->ProcessRequest();
	return Request;
}

/**
 * A completion handler quits the game while a second finished request waits in the same tick.
 * Runs in a child process, as the engine stays down; true when the tick ended without delivering
 * the second completion (and, under the sanitizers, without touching freed memory).
 */
bool QuitFromACompletionWhileAnotherWaits()
{
	FEngineTestEnvironment::EnsureStarted();
	// No delivery budget: if the tick went on after the quit, it would deliver the second completion too.
	GConfig->SetString(TEXT("HTTP"), TEXT("HttpMaxDeliveryTimePerTick"), TEXT("0"), GEngineIni);
	FHttpModule::Get().UpdateConfigs();
	FSchoolService Service(FSchoolServiceOptions{});
	if (!Service.Start())
	{
		std::fprintf(stderr, "the service did not start: %s\n", Service.GetError().c_str());
		return false;
	}
	Service.ScriptReply("/quick", FScriptedReply{.Status = 200, .Body = "done"});

	int32 FirstCalls = 0;
	int32 SecondCalls = 0;
	const FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	const FHttpRequestRef First = StartRequest(Service, "/quick",
	                                           [&FirstCalls]()
	                                           {
		                                           ++FirstCalls;
		                                           GEngineLoop.Exit();
	                                           });
	// One after the other, so that they are delivered in this order, and no frame runs meanwhile.
	const bool bFirstEnded = WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == 1; });
	const FHttpRequestRef Second = StartRequest(Service, "/quick", [&SecondCalls]() { ++SecondCalls; });
	const bool bBothEnded = WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == 2; });
	if (!bFirstEnded || !bBothEnded)
	{
		std::fprintf(stderr, "the transfers did not end\n");
		return false;
	}
	GEngineLoop.Tick();
	TickEngineFor(0.2);
	Service.Stop();
	std::fprintf(stderr, "first completion: %d, second completion: %d\n", FirstCalls, SecondCalls);
	return FirstCalls == 1 && SecondCalls == 0;
}

TEST(HttpShutdownDeathTest, QuittingFromACompletionDeliversNothingMoreAndFreesTheManagerAfterTheTick)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(QuitFromACompletionWhileAnotherWaits() ? 0 : 1), testing::ExitedWithCode(0),
	            "first completion: 1, second completion: 0");
}

TEST(HttpShutdown, EndsPromptlyWithRequestsInFlightAndCompletesNoneOfThem)
{
	FEngineTestEnvironment::EnsureStarted();
	// A frame's delivery budget shorter than the first handler below, so that the frame leaves the rest.
	GConfig->SetString(TEXT("HTTP"), TEXT("HttpMaxDeliveryTimePerTick"), TEXT("0.001"), GEngineIni);
	FHttpModule::Get().UpdateConfigs();
	FSchoolService Service(FSchoolServiceOptions{});
	ASSERT_TRUE(Service.Start()) << Service.GetError();
	Service.ScriptReply("/silent", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	// Still held by the server when the engine shuts down; the service's stop releases it unanswered.
	Service.ScriptReply("/slow", FScriptedReply{.Status = 200, .Delay = std::chrono::seconds(60)});
	Service.ScriptReply("/quick", FScriptedReply{.Status = 200, .Body = "done"});

	int32 Completions = 0;
	std::vector<TWeakPtr<IHttpRequest, ESPMode::ThreadSafe>> Started;
	const auto Start = [&](const char* Path, TFunction<void()> OnComplete)
	{
		Started.push_back(StartRequest(Service, Path, std::move(OnComplete)));
		return Started.back().IsValid() && Started.back().Pin()->GetStatus() == EHttpRequestStatus::Processing;
	};
	for (const char* Path : {"/silent", "/silent", "/slow"})
	{
		ASSERT_TRUE(Start(Path, [&Completions]() { ++Completions; }));
	}
	ASSERT_TRUE(TickEngineUntil([&]() { return Service.GetRequestCount() == 3; })) << "all three reached the server";
	ASSERT_EQ(Completions, 0);

	// Replies that have come but are not delivered yet: one that a frame took and left for the next,
	// because the first completion used up the frame's budget, and one the HTTP thread still holds.
	const FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	int32 EarlyCompletions = 0;
	ASSERT_TRUE(Start("/quick",
	                  [&EarlyCompletions]()
	                  {
		                  ++EarlyCompletions;
		                  FPlatformProcess::Sleep(0.01f);
	                  }));
	ASSERT_TRUE(WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == 1; }));
	ASSERT_TRUE(Start("/quick", [&Completions]() { ++Completions; }));
	ASSERT_TRUE(WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == 2; }));
	ASSERT_TRUE(TickEngineUntil([&]() { return EarlyCompletions == 1; }));
	ASSERT_EQ(Manager.GetNumAwaitingDelivery(), 1) << "the frame left the second reply for the next frame";
	ASSERT_TRUE(Start("/quick", [&Completions]() { ++Completions; }));
	ASSERT_TRUE(WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == 2; }));
	ASSERT_EQ(Completions, 0);

	// The requests may take 180 seconds (the engine's time-out); shutting down must not wait for them.
	const double ShutDownStart = FPlatformTime::Seconds();
	GEngineLoop.Exit();
	EXPECT_LT(FPlatformTime::Seconds() - ShutDownStart, 10.0) << "shut-down waited for the network";

	TickEngineFor(0.5);
	EXPECT_EQ(Completions, 0) << "no completion after shut-down, not even for the replies that had come";
	EXPECT_EQ(EarlyCompletions, 1);
	for (const auto& Weak : Started)
	{
		EXPECT_FALSE(Weak.IsValid()) << "the engine let go of every request";
	}
}
} // namespace
