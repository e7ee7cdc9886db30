// The engine's HTTP module as its users see it: set-up, the start and its refusals, completions on
// the game thread, responses, and the settings of the [HTTP] section.

#include "HttpTestFixture.h"
#include "LaunchEngineLoop.h"
#include "Printers.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace
{
using HttpRequest = FHttpTest;

std::string Bytes(const TArray<uint8>& Content)
{
	return std::string(reinterpret_cast<const char*>(Content.GetData()), static_cast<size_t>(Content.Num()));
}

TEST_F(HttpRequest, KeepsItsSetUpWithTheVerbInUpperCase)
{
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	EXPECT_EQ(Request->GetVerb(), FString(TEXT("GET"))) << "the verb until one is set";
	Request->SetVerb(TEXT("post"));
	EXPECT_EQ(Request->GetVerb(), FString(TEXT("POST")));
	Request->SetURL(TEXT("http://127.0.0.1:1/path?q=1"));
	EXPECT_EQ(Request->GetURL(), FString(TEXT("http://127.0.0.1:1/path?q=1")));

	Request->SetHeader(TEXT("Content-Type"), TEXT("text/plain"));
	Request->SetHeader(TEXT("X-First"), TEXT("1"));
	Request->SetHeader(TEXT("content-type"), TEXT("application/x-www-form-urlencoded"));
	EXPECT_EQ(Request->GetHeader(TEXT("CONTENT-TYPE")), FString(TEXT("application/x-www-form-urlencoded")))
	    << "a header set again under another case replaces the first";
	EXPECT_EQ(Request->GetContentType(), FString(TEXT("application/x-www-form-urlencoded")));
	EXPECT_EQ(Request->GetAllHeaders().Num(), 2);
	EXPECT_TRUE(Request->GetHeader(TEXT("X-Missing")).IsEmpty());

	Request->SetContentAsString(TEXT("\u00E8 \U0001F600"));
	EXPECT_EQ(Bytes(Request->GetContent()), "\xC3\xA8 \xF0\x9F\x98\x80") << "text content is kept as UTF-8";
	EXPECT_EQ(Request->GetContentLength(), 7u);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::NotStarted);
	EXPECT_EQ(Request->GetResponse(), nullptr);
}

struct FVerbCase
{
	const TCHAR* Set;
	const char* OnTheWire;
	bool bWithBody;
};

TEST_F(HttpRequest, ReachesTheServerWithItsVerbHeadersAndBodyAndNothingElse)
{
	Service->ScriptReply("/echo", FScriptedReply{.Status = 200, .Body = "ok"});
	const FVerbCase Cases[] = {
	    {TEXT("get"), "GET", false},    {TEXT("post"), "POST", true},     {TEXT("Put"), "PUT", true},
	    {TEXT("PATCH"), "PATCH", true}, {TEXT("delete"), "DELETE", true}, {TEXT("post"), "POST", false},
	};
	for (const FVerbCase& Case : Cases)
	{
		Service->ClearRequests();
		FCompletion Completion;
		const FHttpRequestRef Request = MakeRequest(Url("/echo"), Case.Set, Completion);
		Request->SetHeader(TEXT("X-Custom"), TEXT("value one"));
		if (Case.bWithBody)
		{
			Request->SetContentAsString(TEXT("na\u00EFve=1"));
		}
		ASSERT_TRUE(Request->ProcessRequest());
		ASSERT_TRUE(WaitFor(Completion)) << Case.OnTheWire;
		ASSERT_EQ(Service->GetRequestCount(), 1u);
		const FRecordedRequest Received = Service->GetRequests()[0];
		EXPECT_EQ(Received.Method, Case.OnTheWire);
		EXPECT_EQ(Received.Target, "/echo");
		EXPECT_EQ(Received.Body, Case.bWithBody ? "na\xC3\xAFve=1" : "") << Case.OnTheWire;
		EXPECT_EQ(Received.GetHeader("X-Custom"), "value one");
		EXPECT_EQ(Received.GetHeader("Host"), Service->GetUrl("").substr(7));
		for (const auto& [Name, Value] : Received.Headers)
		{
			const bool bExpected = Name == "Host" || Name == "X-Custom" ||
			                       (Name == "Content-Length" && Case.OnTheWire != std::string("GET"));
			EXPECT_TRUE(bExpected) << Case.OnTheWire << ": the client added " << Name << ": " << Value;
		}
		if (Case.OnTheWire != std::string("GET"))
		{
			EXPECT_EQ(Received.GetHeader("Content-Length"), std::to_string(Received.Body.size()));
		}
	}
}

TEST_F(HttpRequest, LargeBodiesGoAtOnceWithoutAskingToContinue)
{
	Service->ScriptReply("/upload", FScriptedReply{.Status = 200});
	std::string Payload(2 * 1024 * 1024 + 17, 'x');
	for (size_t Index = 0; Index < Payload.size(); Index += 4099)
	{
		Payload[Index] = static_cast<char>('a' + Index % 26);
	}
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/upload"), TEXT("POST"), Completion);
	Request->SetContent(
	    TArray<uint8>(reinterpret_cast<const uint8*>(Payload.data()), static_cast<int32>(Payload.size())));
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_TRUE(Completion.bConnected);
	ASSERT_NE(Completion.Response, nullptr);
	EXPECT_EQ(Completion.Response->GetResponseCode(), 200);
	ASSERT_EQ(Service->GetRequestCount(), 1u);
	const FRecordedRequest Received = Service->GetRequests()[0];
	EXPECT_FALSE(Received.HasHeader("Expect")) << "no 100-continue round trip";
	EXPECT_TRUE(Received.Body == Payload) << "the body arrived whole";
}

struct FBodyTextCase
{
	const char* Name;
	std::string Body;
	FString Text;
};

TEST_F(HttpRequest, ResponseGivesStatusHeadersBytesAndText)
{
	const FBodyTextCase Cases[] = {
	    {"Utf8",
	     "Gr\xC3\xBC\xC3\x9F"
	     "e \xF0\x9F\x98\x80",
	     FString(TEXT("Gr\u00FC\u00DFe \U0001F600"))},
	    {"ZeroAtTheEndIsNoText", std::string("{}\0", 3), FString(TEXT("{}"))},
	    {"ZeroInsideStays", std::string("a\0b", 3), FString(3, TEXT("a\0b"))},
	    {"OnlyTheLastZeroGoes", std::string("a\0\0", 3), FString(2, TEXT("a\0"))},
	    {"NotUtf8",
	     "a\xFF"
	     "b",
	     FString(TEXT("a?b"))},
	    {"Empty", "", FString()},
	};
	for (const FBodyTextCase& Case : Cases)
	{
		Service->ClearScripts();
		Service->ScriptReply(
		    "/text", FScriptedReply{.Status = 201, .Body = Case.Body, .ContentType = "text/plain; charset=utf-8"});
		FCompletion Completion;
		const FHttpRequestRef Request = MakeRequest(Url("/text"), TEXT("GET"), Completion);
		ASSERT_TRUE(Request->ProcessRequest());
		ASSERT_TRUE(WaitFor(Completion)) << Case.Name;
		ASSERT_TRUE(Completion.bConnected) << Case.Name;
		ASSERT_NE(Completion.Response, nullptr) << Case.Name;
		EXPECT_EQ(Completion.Response->GetResponseCode(), 201);
		EXPECT_EQ(Completion.Response->GetContentType(), FString(TEXT("text/plain; charset=utf-8")));
		EXPECT_EQ(Completion.Response->GetHeader(TEXT("content-length")),
		          FString::FromInt(static_cast<int32>(Case.Body.size())));
		EXPECT_EQ(BodyOf(Completion.Response), Case.Body) << Case.Name << ": the bytes are kept as they came";
		EXPECT_EQ(Completion.Response->GetContentLength(), Case.Body.size());
		EXPECT_EQ(Completion.Response->GetContentAsString(), Case.Text) << Case.Name;
		EXPECT_EQ(Completion.Response->GetURL(), Url("/text"));
	}
}

TEST_F(HttpRequest, AcceptedRequestCompletesOnTheGameThreadDuringATickOnly)
{
	Service->ScriptReply("/quick", FScriptedReply{.Status = 200, .Body = "done"});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/quick"), TEXT("GET"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	EXPECT_EQ(Completion.Calls, 0) << "an accepted start never completes inside ProcessRequest";
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);
	ASSERT_TRUE(TickEngineUntil([&]() { return Service->GetRequestCount() == 1; })) << "the server got it";
	FPlatformProcess::Sleep(0.2f);
	EXPECT_EQ(Completion.Calls, 0) << "without a frame, nothing is delivered";

	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_EQ(Completion.Calls, 1);
	EXPECT_TRUE(Completion.bOnGameThread);
	EXPECT_TRUE(Completion.bConnected);
	EXPECT_EQ(Completion.Request, FHttpRequestPtr(Request));
	EXPECT_EQ(Completion.Response, Request->GetResponse());
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
	EXPECT_GT(Request->GetElapsedTime(), 0.0f);
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1) << "one completion per start";
}

struct FRefusalCase
{
	const char* Name;
	const TCHAR* SettingKey;
	const TCHAR* SettingValue;
	FString URL;
	const TCHAR* HeaderName;
	const TCHAR* HeaderValue;
	const TCHAR* Verb = TEXT("POST");
};

TEST_F(HttpRequest, RefusedStartCompletesInsideProcessRequestWithoutConnectionOrResponse)
{
	const FString Good = Url("/never-reached");
	const FRefusalCase Cases[] = {
	    {"HttpTurnedOff", TEXT("bEnableHttp"), TEXT("false"), Good, nullptr, nullptr},
	    {"EmptyUrl", nullptr, nullptr, FString(), nullptr, nullptr},
	    {"DomainNotAllowed", TEXT("AllowedDomains"), TEXT("school.example"), Good, nullptr, nullptr},
	    {"OtherScheme", nullptr, nullptr, TEXT("ftp://127.0.0.1/file"), nullptr, nullptr},
	    {"NoScheme", nullptr, nullptr, TEXT("127.0.0.1/login"), nullptr, nullptr},
	    {"NotAUrl", nullptr, nullptr, TEXT("http://"), nullptr, nullptr},
	    {"HeaderValueWithLineBreak", nullptr, nullptr, Good, TEXT("X-Note"), TEXT("a\r\nX-Injected: 1")},
	    {"HeaderNameWithColon", nullptr, nullptr, Good, TEXT("X:Bad"), TEXT("1")},
	    {"PortOutOfRange", nullptr, nullptr, TEXT("http://127.0.0.1:65536/login"), nullptr, nullptr},
	    {"BlankInUrl", nullptr, nullptr, Good + TEXT("?a b"), nullptr, nullptr},
	    {"UnclosedIpv6Host", nullptr, nullptr, TEXT("http://[::1/login"), nullptr, nullptr},
	    {"VerbWithLineBreak", nullptr, nullptr, Good, nullptr, nullptr, TEXT("GET / HTTP/1.1\r\nX-Injected: 1\r\nX:")},
	    {"VerbWithLineFeedOnly", nullptr, nullptr, Good, nullptr, nullptr, TEXT("POST\nX-Injected: 1")},
	    {"VerbWithBlank", nullptr, nullptr, Good, nullptr, nullptr, TEXT("GET /elsewhere")},
	    {"VerbWithSeparator", nullptr, nullptr, Good, nullptr, nullptr, TEXT("GET:")},
	    {"VerbOutsideAscii", nullptr, nullptr, Good, nullptr, nullptr, TEXT("P\u00D6ST")},
	    {"EmptyVerb", nullptr, nullptr, Good, nullptr, nullptr, TEXT("")},
	};
	for (const FRefusalCase& Case : Cases)
	{
		FScopedSettings Local;
		if (Case.SettingKey)
		{
			if (FString(Case.SettingKey) == TEXT("AllowedDomains"))
			{
				Local.SetHttpList(Case.SettingKey, {Case.SettingValue});
			}
			else
			{
				Local.SetHttp(Case.SettingKey, Case.SettingValue);
			}
		}
		FCompletion Completion;
		const FHttpRequestRef Request = MakeRequest(Case.URL, Case.Verb, Completion);
		if (Case.HeaderName)
		{
			Request->SetHeader(Case.HeaderName, Case.HeaderValue);
		}
		EXPECT_FALSE(Request->ProcessRequest()) << Case.Name;
		EXPECT_EQ(Completion.Calls, 1) << Case.Name << ": completed before ProcessRequest returned";
		EXPECT_FALSE(Completion.bConnected) << Case.Name;
		EXPECT_EQ(Completion.Response, nullptr) << Case.Name;
		EXPECT_TRUE(Completion.bOnGameThread) << Case.Name;
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed) << Case.Name;
		TickEngineFor(0.05);
		EXPECT_EQ(Completion.Calls, 1) << Case.Name;
	}
	EXPECT_EQ(Service->GetRequestCount(), 0u) << "nothing went out";
}

TEST_F(HttpRequest, AllowedDomainsAdmitTheListedHostsAndTheirSubdomainsOnly)
{
	EXPECT_TRUE(FHttpModule::Get().IsURLAllowed(TEXT("http://anything.example/x"))) << "an empty list allows all";
	Settings.SetHttpList(TEXT("AllowedDomains"), {TEXT("school.example"), TEXT(".region.example"), TEXT("127.0.0.1")});
	const std::pair<const TCHAR*, bool> Cases[] = {
	    {TEXT("https://school.example/login"), true},
	    {TEXT("https://api.school.example/login"), true},
	    {TEXT("https://SCHOOL.Example/login"), true},
	    {TEXT("https://region.example/"), true},
	    {TEXT("https://a.b.region.example/"), true},
	    {TEXT("https://myschool.example/"), false},
	    {TEXT("https://school.example.attacker.test/"), false},
	    {TEXT("https://attacker.test/?school.example"), false},
	    {TEXT("https://user@attacker.test/school.example"), false},
	    {TEXT("not a url"), false},
	};
	for (const auto& [URL, bAllowed] : Cases)
	{
		EXPECT_EQ(FHttpModule::Get().IsURLAllowed(URL), bAllowed) << Utf8(URL);
	}

	Service->ScriptReply("/allowed", FScriptedReply{.Status = 204});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/allowed"), TEXT("GET"), Completion);
	ASSERT_TRUE(Request->ProcessRequest()) << "127.0.0.1 is listed";
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_TRUE(Completion.bConnected);
}

TEST_F(HttpRequest, NullRequestsAcceptTheStartAndNeverComplete)
{
	Settings.SetHttp(TEXT("bUseNullHttp"), TEXT("true"));
	Service->ScriptReply("/null", FScriptedReply{.Status = 200});
	FCompletion Completion;
	TWeakPtr<IHttpRequest, ESPMode::ThreadSafe> Weak;
	{
		const FHttpRequestRef Request = MakeRequest(Url("/null"), TEXT("POST"), Completion);
		Weak = Request;
		EXPECT_TRUE(Request->ProcessRequest());
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);
		TickEngineFor(0.3);
		EXPECT_EQ(Completion.Calls, 0);
	}
	EXPECT_FALSE(Weak.IsValid()) << "nothing holds a null request once its owner lets go";
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 0);
	EXPECT_EQ(Service->GetRequestCount(), 0u);
}

TEST_F(HttpRequest, StartedRequestLivesUntilItCompletesAndNoLonger)
{
	Service->ScriptReply("/slow", FScriptedReply{.Status = 200, .Delay = std::chrono::milliseconds(200)});
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	const int32 Before = Manager.GetNumActiveRequests();
	int32 Calls = 0;
	TWeakPtr<IHttpRequest, ESPMode::ThreadSafe> Weak;
	{
		const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(Url("/slow"));
		Request->OnProcessRequestComplete().BindLambda([&Calls](FHttpRequestPtr, FHttpResponsePtr, bool) { ++Calls; });
		Weak = Request;
		ASSERT_TRUE(Request->ProcessRequest());
	}
	EXPECT_TRUE(Weak.IsValid()) << "the manager keeps a started request";
	EXPECT_EQ(Manager.GetNumActiveRequests(), Before + 1);
	ASSERT_TRUE(TickEngineUntil([&]() { return Calls > 0; }));
	EXPECT_FALSE(Weak.IsValid()) << "and lets it go once completed";
	EXPECT_EQ(Manager.GetNumActiveRequests(), Before);
}

TEST_F(HttpRequest, StartingAgainWhileInFlightIsRefusedAndSetUpDoesNotChange)
{
	Service->ScriptReply("/slow", FScriptedReply{.Status = 200, .Delay = std::chrono::milliseconds(200)});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/slow"), TEXT("GET"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	EXPECT_FALSE(Request->ProcessRequest());
	EXPECT_EQ(Completion.Calls, 0) << "the refused second start completes nothing";
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing) << "and leaves the first start running";
	Request->SetURL(TEXT("http://127.0.0.1:1/elsewhere"));
	EXPECT_EQ(Request->GetURL(), Url("/slow")) << "set-up is fixed while in flight";
	ASSERT_TRUE(WaitFor(Completion));
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
	EXPECT_EQ(Service->GetRequestCount(), 1u);

	ASSERT_TRUE(Request->ProcessRequest()) << "a completed request can be started again";
	ASSERT_TRUE(TickEngineUntil([&]() { return Completion.Calls == 2; }));
	EXPECT_TRUE(Completion.bConnected);
	EXPECT_EQ(Service->GetRequestCount(), 2u);
}

TEST_F(HttpRequest, ConnectionsAreReusedBetweenRequests)
{
	Service->ScriptReply("/again", FScriptedReply{.Status = 200, .Body = "{}"});
	std::vector<int> Ports;
	for (int Round = 0; Round < 3; ++Round)
	{
		FCompletion Completion;
		const FHttpRequestRef Request = MakeRequest(Url("/again"), TEXT("POST"), Completion);
		ASSERT_TRUE(Request->ProcessRequest());
		ASSERT_TRUE(WaitFor(Completion));
		ASSERT_TRUE(Completion.bConnected);
	}
	const std::vector<FRecordedRequest> Received = Service->GetRequests();
	ASSERT_EQ(Received.size(), 3u);
	EXPECT_EQ(Received[1].RemotePort, Received[0].RemotePort) << "the second request went over the first connection";
	EXPECT_EQ(Received[2].RemotePort, Received[0].RemotePort);
}

TEST_F(HttpRequest, MaxConnectionsPerServerHoldsBackFurtherRequests)
{
	Settings.SetHttp(TEXT("HttpMaxConnectionsPerServer"), TEXT("1"));
	Service->ScriptReply("/one", FScriptedReply{.Status = 200, .Delay = std::chrono::milliseconds(100)});
	FCompletion Completions[3];
	std::vector<FHttpRequestRef> Requests;
	for (FCompletion& Completion : Completions)
	{
		Requests.push_back(MakeRequest(Url("/one"), TEXT("GET"), Completion));
		ASSERT_TRUE(Requests.back()->ProcessRequest());
	}
	ASSERT_TRUE(
	    TickEngineUntil([&]() { return Completions[0].Calls + Completions[1].Calls + Completions[2].Calls == 3; }));
	for (const FCompletion& Completion : Completions)
	{
		EXPECT_TRUE(Completion.bConnected);
	}
	EXPECT_EQ(Service->GetMaxConcurrentRequests(), 1) << "one connection, one request at a time";
}
TEST_F(HttpRequest, HandlerMayStartTheNextRequestFromItsCompletion)
{
	Service->ScriptReply("/chain", FScriptedReply{.Status = 200, .Body = "link"});
	FCompletion Second;
	const FHttpRequestRef Next = MakeRequest(Url("/chain"), TEXT("GET"), Second);
	bool bStartedNext = false;
	const FHttpRequestRef First = FHttpModule::Get().CreateRequest();
	First->SetURL(Url("/chain"));
	First->OnProcessRequestComplete().BindLambda([&](FHttpRequestPtr, FHttpResponsePtr, bool)
	                                             { bStartedNext = Next->ProcessRequest(); });
	ASSERT_TRUE(First->ProcessRequest());
	ASSERT_TRUE(WaitFor(Second));
	EXPECT_TRUE(bStartedNext);
	EXPECT_TRUE(Second.bConnected);
	EXPECT_EQ(Service->GetRequestCount(), 2u);
}

TEST_F(HttpRequest, DeliveryTimePerTickSpreadsABurstOverFramesInOrder)
{
	Service->ScriptReply("/burst", FScriptedReply{.Status = 200});
	const FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	for (const bool bLimited : {false, true})
	{
		// The least time there is: each frame delivers one completion, the first, and leaves the rest.
		Settings.SetHttp(TEXT("HttpMaxDeliveryTimePerTick"), bLimited ? TEXT("0.000000001") : TEXT("0"));
		Service->ClearRequests();
		std::vector<int32> Order;
		std::vector<FHttpRequestRef> Requests;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Requests.push_back(FHttpModule::Get().CreateRequest());
			Requests.back()->SetURL(Url("/burst"));
			Requests.back()->OnProcessRequestComplete().BindLambda(
			    [&Order, Index](FHttpRequestPtr, FHttpResponsePtr, bool) { Order.push_back(Index); });
			ASSERT_TRUE(Requests.back()->ProcessRequest());
			// One at a time, so that the transfers end in the order they were started, and without
			// frames, so that all three replies wait together.
			ASSERT_TRUE(WaitWithoutTicking([&]() { return Manager.GetNumAwaitingDelivery() == Index + 1; }));
		}
		ASSERT_TRUE(Order.empty()) << "no frame ran, so nothing was delivered";
		// A frame that finds the HTTP thread handing over takes nothing and leaves it to the next one
		// (it never waits for that thread): run frames until one has taken the burst.
		ASSERT_TRUE(TickEngineUntil([&]() { return !Order.empty(); }));
		EXPECT_EQ(Order.size(), bLimited ? 1u : 3u) << "the frame that took the burst";
		EXPECT_EQ(Manager.GetNumAwaitingDelivery(), bLimited ? 2 : 0) << "what it left for the next frames";
		while (bLimited && Order.size() < 3u)
		{
			const size_t Before = Order.size();
			GEngineLoop.Tick();
			ASSERT_EQ(Order.size(), Before + 1) << "each further frame delivers the next one";
		}
		EXPECT_EQ(Order, (std::vector<int32>{0, 1, 2})) << "in the order the transfers ended";
	}
}
/**
 * Starts the engine in this process with no thread to be had while the HTTP module starts. Runs in a
 * child process; true when every start is then refused and completed inside ProcessRequest.
 */
bool StartWithoutAnHttpThread()
{
	pthread_attr_t Saved;
	pthread_attr_t Unusable;
	pthread_getattr_default_np(&Saved);
	pthread_attr_init(&Unusable);
	// A stack larger than the address space: every thread made with the default attributes fails.
	pthread_attr_setstacksize(&Unusable, size_t{1} << 60);
	pthread_setattr_default_np(&Unusable);
	bool bThreadsFail = false;
	try
	{
		std::thread([]() {}).join();
	}
	catch (const std::system_error&)
	{
		bThreadsFail = true;
	}
	FEngineTestEnvironment::EnsureStarted();
	const bool bHttpEnabled = FHttpModule::Get().IsHttpEnabled();
	pthread_setattr_default_np(&Saved);
	pthread_attr_destroy(&Unusable);
	pthread_attr_destroy(&Saved);
	if (!bThreadsFail)
	{
		std::fprintf(stderr, "threads could still be made\n");
		return false;
	}

	int32 Calls = 0;
	bool bConnected = true;
	FHttpResponsePtr Response;
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(TEXT("http://127.0.0.1:1/login"));
	Request->OnProcessRequestComplete().BindLambda(
	    [&](FHttpRequestPtr, FHttpResponsePtr InResponse, bool bInConnected)
	    {
		    ++Calls;
		    Response = InResponse;
		    bConnected = bInConnected;
	    });
	const bool bStarted = Request->ProcessRequest();
	const int32 CallsInside = Calls;
	GEngineLoop.Exit();
	std::fprintf(stderr, "HTTP enabled: %d, started: %d, completions inside the start: %d, connected: %d\n",
	             bHttpEnabled, bStarted, CallsInside, bConnected);
	return !bHttpEnabled && !bStarted && CallsInside == 1 && !bConnected && !Response.IsValid();
}

TEST(HttpRequestDeathTest, EveryStartIsRefusedWhenTheHttpThreadCannotStart)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::exit(StartWithoutAnHttpThread() ? 0 : 1), testing::ExitedWithCode(0),
	            "HTTP enabled: 0, started: 0, completions inside the start: 1, connected: 0");
}
} // namespace
