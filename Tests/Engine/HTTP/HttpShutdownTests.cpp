// Shutting the engine down with requests in flight: it ends promptly, whatever the servers do, and
// no completion runs afterwards. The engine stays down, so this suite has a process of its own.

#include "CoreMinimal.h"
#include "EngineTestEnvironment.h"
#include "EnginePump.h"
#include "HAL/PlatformMisc.h"
#include "Http.h"
#include "LaunchEngineLoop.h"
#include "SchoolService.h"

#include <gtest/gtest.h>

namespace
{
TEST(HttpShutdown, EndsPromptlyWithRequestsInFlightAndCompletesNoneOfThem)
{
	FEngineTestEnvironment::EnsureStarted();
	FSchoolService Service(FSchoolServiceOptions{});
	ASSERT_TRUE(Service.Start()) << Service.GetError();
	Service.ScriptReply("/silent", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	Service.ScriptReply("/slow", FScriptedReply{.Status = 200, .Delay = std::chrono::milliseconds(300)});

	int32 Completions = 0;
	std::vector<TWeakPtr<IHttpRequest, ESPMode::ThreadSafe>> Started;
	for (const char* Path : {"/silent", "/silent", "/slow"})
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		const std::string Url = Service.GetUrl(Path);
		Request->SetURL(UTF8ToFString(Url.data(), Url.size()));
		Request->OnProcessRequestComplete().BindLambda([&Completions](FHttpRequestPtr, FHttpResponsePtr, bool)
		                                               { ++Completions; });
		ASSERT_TRUE(Request->ProcessRequest());
		Started.push_back(Request);
	}
	ASSERT_TRUE(TickEngineUntil([&]() { return Service.GetRequestCount() == 3; })) << "all three reached the server";
	ASSERT_EQ(Completions, 0);

	// The requests may take 180 seconds (the engine's time-out); shutting down must not wait for them.
	const double Start = FPlatformTime::Seconds();
	GEngineLoop.Exit();
	EXPECT_LT(FPlatformTime::Seconds() - Start, 10.0) << "shut-down waited for the network";

	TickEngineFor(0.5);
	EXPECT_EQ(Completions, 0) << "no completion after shut-down, not even for the reply that came meanwhile";
	for (const auto& Weak : Started)
	{
		EXPECT_FALSE(Weak.IsValid()) << "the engine let go of every request";
	}
}
} // namespace
