// How each completed request reaches content: the success test, a fresh record decoded only on
// success, exactly one broadcast on the operation's own delegate, and none for a client that is gone.

#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpResponse.h"
#include "LoopbackPort.h"
#include "WebServiceTestFixture.h"

#include <climits>
#include <functional>

namespace
{
using ResultDelivery = FWebServiceTest;

const std::string ServiceReply = R"({"Result":"OK","Message":"hello","Content":{"Id":"5","Name":"Giulia"}})";

/** A response whose status line HTTP itself could not carry (199, 0, negative codes); only the success test sees it. */
class FFixedStatusResponse final : public IHttpResponse
{
public:
	explicit FFixedStatusResponse(int32 InCode)
	    : Code(InCode)
	{
	}
	FString GetURL() const override { return FString(); }
	FString GetHeader(const FString&) const override { return FString(); }
	TArray<FString> GetAllHeaders() const override { return {}; }
	FString GetContentType() const override { return FString(); }
	uint64 GetContentLength() const override { return 0; }
	const TArray<uint8>& GetContent() const override { return Content; }
	int32 GetResponseCode() const override { return Code; }
	FString GetContentAsString() const override { return FString(); }

private:
	int32 Code;
	TArray<uint8> Content;
};

TEST(SuccessTest, NeedsAResponseAConnectionAndAStatusFrom200To206)
{
	const std::pair<int32, bool> Codes[] = {
	    {199, false},  {200, true},      {201, true},  {204, true},  {206, true},
	    {207, false},  {100, false},     {0, false},   {-1, false},  {INT_MIN, false},
	    {-200, false}, {INT_MAX, false}, {302, false}, {404, false}, {500, false},
	};
	for (const auto& [Code, bSuccess] : Codes)
	{
		const FHttpResponsePtr Response = MakeShared<FFixedStatusResponse, ESPMode::ThreadSafe>(Code);
		EXPECT_EQ(UHTTPHelper::IsSuccessfulResponse(Response, true), bSuccess) << "status " << Code;
		EXPECT_FALSE(UHTTPHelper::IsSuccessfulResponse(Response, false))
		    << "status " << Code << " without a connection";
	}
	EXPECT_FALSE(UHTTPHelper::IsSuccessfulResponse(nullptr, true)) << "no response";
	EXPECT_FALSE(UHTTPHelper::IsSuccessfulResponse(nullptr, false));
}

TEST_F(ResultDelivery, StatusOfARealReplyDecidesTheFlagAndWhetherTheBodyIsRead)
{
	const std::pair<int, bool> Statuses[] = {
	    {200, true},  {201, true},  {202, true},  {203, true},  {206, true},  {207, false}, {226, false}, {299, false},
	    {300, false}, {302, false}, {400, false}, {401, false}, {403, false}, {404, false}, {500, false}, {503, false},
	};
	for (const auto& [Status, bSuccess] : Statuses)
	{
		Deliveries().clear();
		Service->ClearScripts();
		Service->ScriptReply("/login", FScriptedReply{.Status = Status, .Body = ServiceReply});
		Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("u")), FString(TEXT("p")));
		ASSERT_TRUE(WaitForDeliveries(1)) << Status;
		const FDelivery& Got = Deliveries()[0];
		EXPECT_EQ(Got.Delegate, FString(TEXT("OnLoginResponse")));
		EXPECT_EQ(Got.bSuccess, bSuccess) << "status " << Status;
		if (bSuccess)
		{
			EXPECT_EQ(Got.Generic.Result, FString(TEXT("OK"))) << Status;
			EXPECT_EQ(Got.Generic.Message, FString(TEXT("hello"))) << Status;
			EXPECT_EQ(Got.Generic.Content.Id, FString(TEXT("5"))) << Status;
			EXPECT_EQ(Got.Generic.Content.Name, FString(TEXT("Giulia"))) << Status;
		}
		else
		{
			EXPECT_TRUE(IsEmptyRecord(Got.Generic)) << "status " << Status << ": the body is not read";
		}
	}
	for (const int Status : {204, 205})
	{
		Deliveries().clear();
		Service->ClearScripts();
		Service->ScriptReply("/loadscore", FScriptedReply{.Status = Status});
		Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), ProfileWithId(TEXT("1")), FString(TEXT("G")));
		ASSERT_TRUE(WaitForDeliveries(1)) << Status;
		EXPECT_EQ(Deliveries()[0].Delegate, FString(TEXT("OnLoadScoreResponse")));
		EXPECT_TRUE(Deliveries()[0].bSuccess) << Status << " without a body is a success";
		EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Savegame));
	}
}

struct FFailureCase
{
	const char* Name;
	/** Scripts the service (or the settings) and returns the URL to call. */
	std::function<FString()> Prepare;
	bool bDuringCall;
};

TEST_F(ResultDelivery, EveryFailedExchangeDeliversTheEmptyRecordAndFalseOnce)
{
	const FFailureCase Cases[] = {
	    {"ConnectedFalseThoughAValidReplyArrived",
	     [&]()
	     {
		     Service->ScriptReply("/login", FScriptedReply{.Status = 200,
		                                                   .Body = ServiceReply,
		                                                   .Fault = EReplyFault::CloseMidReply,
		                                                   .bOnce = true});
		     return Url("/login");
	     },
	     false},
	    {"NobodyListening", [&]() { return FString::Printf(TEXT("http://127.0.0.1:%d/login"), UnusedLoopbackPort()); },
	     false},
	    {"NoAnswerWithinTheTimeOut",
	     [&]()
	     {
		     Settings.SetHttp(TEXT("HttpTimeout"), TEXT("0.5"));
		     Service->ScriptReply("/login", FScriptedReply{.Fault = EReplyFault::NeverAnswer, .bOnce = true});
		     return Url("/login");
	     },
	     false},
	    {"StatusOutsideTheSuccessRangeWithJson",
	     [&]()
	     {
		     Service->ScriptReply("/login", FScriptedReply{.Status = 500, .Body = ServiceReply, .bOnce = true});
		     return Url("/login");
	     },
	     false},
	    {"RefusedStart", [&]() { return FString(); }, true},
	};
	for (const FFailureCase& Case : Cases)
	{
		Deliveries().clear();
		Call(Client.Get(), TEXT("Login"), Case.Prepare(), FString(TEXT("u")), FString(TEXT("p")));
		ASSERT_TRUE(WaitForDeliveries(1)) << Case.Name;
		WaitUntilNothingIsInFlight();
		ASSERT_EQ(Deliveries().size(), 1u) << Case.Name << ": exactly one broadcast";
		const FDelivery& Got = Deliveries()[0];
		EXPECT_EQ(Got.Delegate, FString(TEXT("OnLoginResponse"))) << Case.Name;
		EXPECT_FALSE(Got.bSuccess) << Case.Name;
		EXPECT_TRUE(IsEmptyRecord(Got.Generic)) << Case.Name;
		EXPECT_EQ(Got.bDuringCall, Case.bDuringCall) << Case.Name;
	}
}

TEST_F(ResultDelivery, SuccessfulExchangeWithABodyThatCannotBeDecodedDeliversTheEmptyRecordAndTrue)
{
	const std::pair<const char*, std::string> Bodies[] = {
	    {"PlainText", "Service temporarily unavailable"},
	    {"Empty", ""},
	    {"TopLevelArray", R"([{"Result":"OK"}])"},
	    {"ByteOrderMark", "\xEF\xBB\xBF"
	                      R"({"Result":"OK"})"},
	    {"TextAfterTheObject", R"({"Result":"OK"} trailing)"},
	    {"MalformedNumber", R"({"Result":"OK","Message":01})"},
	};
	for (const auto& [Name, Body] : Bodies)
	{
		Deliveries().clear();
		Service->ClearScripts();
		Service->ScriptReply("/sendscore", FScriptedReply{.Status = 200, .Body = Body});
		Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), ProfileWithId(TEXT("1")), 1, 1, 1, 1,
		     FString(TEXT("G")));
		ASSERT_TRUE(WaitForDeliveries(1)) << Name;
		EXPECT_EQ(Deliveries()[0].Delegate, FString(TEXT("OnSendScoreResponse"))) << Name;
		EXPECT_TRUE(Deliveries()[0].bSuccess) << Name << ": success is the exchange's, not the body's";
		EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Savegame)) << Name;
	}
}

TEST_F(ResultDelivery, ReplyFillsTheRecordAndItsResultNeverChangesTheFlag)
{
	Service->ScriptReply("/login",
	                     FScriptedReply{.Status = 200, .Body = R"({"result":"KO","MESSAGE":"Wrong password"})"});
	Service->ScriptReply("/loadscore",
	                     FScriptedReply{.Status = 200,
	                                    .Body = R"({"Result":"OK","Content":{"id":3,"userID":"1042","currentLevel":2,)"
	                                            R"("totalScore":1500.0,"selectedCharacters":"7","extra":[1,2]}})"});
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("u")), FString(TEXT("wrong")));
	ASSERT_TRUE(WaitForDeliveries(1));
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), ProfileWithId(TEXT("1042")), FString(TEXT("G")));
	ASSERT_TRUE(WaitForDeliveries(2));

	const FDelivery& Login = Deliveries()[0];
	EXPECT_TRUE(Login.bSuccess) << "a refusal in Result still arrives as a successful exchange";
	EXPECT_EQ(Login.Generic.Result, FString(TEXT("KO")));
	EXPECT_EQ(Login.Generic.Message, FString(TEXT("Wrong password")));
	EXPECT_TRUE(IsEmptyRecord(Login.Generic.Content));

	const FDelivery& Load = Deliveries()[1];
	EXPECT_EQ(Load.Delegate, FString(TEXT("OnLoadScoreResponse")));
	EXPECT_TRUE(Load.bSuccess);
	EXPECT_EQ(Load.Savegame.Result, FString(TEXT("OK")));
	EXPECT_TRUE(Load.Savegame.Message.IsEmpty()) << "a member the reply lacks stays empty";
	EXPECT_EQ(Load.Savegame.Content.Id, FString(TEXT("3")));
	EXPECT_EQ(Load.Savegame.Content.userID, FString(TEXT("1042")));
	EXPECT_EQ(Load.Savegame.Content.currentLevel, FString(TEXT("2")));
	EXPECT_TRUE(Load.Savegame.Content.lastLevel.IsEmpty());
	EXPECT_EQ(Load.Savegame.Content.totalScore, FString(TEXT("1500")));
	EXPECT_EQ(Load.Savegame.Content.selectedCharacters, FString(TEXT("7")));
}

TEST_F(ResultDelivery, RefusedStartIsDeliveredBeforeTheCallReturns)
{
	const std::pair<const char*, std::function<FString()>> Cases[] = {
	    {"EmptyUrl",
	     [&]()
	     {
		     return FString();
	     }},
	    {"HttpTurnedOff",
	     [&]()
	     {
		     Settings.SetHttp(TEXT("bEnableHttp"), TEXT("false"));
		     return Url("/logout");
	     }},
	    {"DomainNotAllowed",
	     [&]()
	     {
		     Settings.SetHttp(TEXT("bEnableHttp"), TEXT("true"));
		     Settings.SetHttpList(TEXT("AllowedDomains"), {TEXT("school.example")});
		     return Url("/logout");
	     }},
	};
	for (const auto& [Name, Prepare] : Cases)
	{
		Deliveries().clear();
		Call(Client.Get(), TEXT("Logout"), Prepare(), ProfileWithId(TEXT("1042")));
		ASSERT_EQ(Deliveries().size(), 1u) << Name << ": delivered inside the call";
		EXPECT_TRUE(Deliveries()[0].bDuringCall) << Name;
		EXPECT_EQ(Deliveries()[0].Delegate, FString(TEXT("OnLogoutResponse"))) << Name;
		EXPECT_FALSE(Deliveries()[0].bSuccess) << Name;
		EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Generic)) << Name;
	}
	EXPECT_EQ(Service->GetRequestCount(), 0u);

	// Content that binds only after the call has missed the one broadcast there was.
	Deliveries().clear();
	TStrongObjectPtr<UHTTPHelper> Late(NewObject<UHTTPHelper>());
	Call(Late.Get(), TEXT("Login"), FString(), FString(TEXT("u")), FString(TEXT("p")));
	ASSERT_TRUE(FBlueprintAccess::BindEvent(Late.Get(), TEXT("OnLoginResponse"), Listener.Get(), TEXT("OnLoginDone")));
	TickEngineFor(0.1);
	EXPECT_TRUE(Deliveries().empty());
}

TEST_F(ResultDelivery, NullHttpDeliversNothingEver)
{
	Settings.SetHttp(TEXT("bUseNullHttp"), TEXT("true"));
	const FPlayerOnlineProfile Profile = ProfileWithId(TEXT("1042"));
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("Girasole-42")));
	Call(Client.Get(), TEXT("Logout"), Url("/logout"), Profile);
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("G")));
	Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), Profile, 1, 2, 3, 4, FString(TEXT("G")));
	TickEngineFor(0.5);
	EXPECT_TRUE(Deliveries().empty());
	EXPECT_EQ(Service->GetRequestCount(), 0u);
}

TEST_F(ResultDelivery, ClientThatIsGoneOrMarkedWhileItsRequestIsInFlightHearsNothing)
{
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	Service->ScriptReply("/login",
	                     FScriptedReply{.Status = 200, .Body = ServiceReply, .Delay = std::chrono::milliseconds(200)});
	for (const bool bCollect : {true, false})
	{
		Deliveries().clear();
		Service->ClearRequests();
		TStrongObjectPtr<UObject> OwnListener;
		TStrongObjectPtr<UHTTPHelper> Doomed(NewBoundClient(OwnListener));
		const TWeakObjectPtr<UHTTPHelper> Weak = Doomed.Get();
		Call(Doomed.Get(), TEXT("Login"), Url("/login"), FString(TEXT("u")), FString(TEXT("p")));
		ASSERT_EQ(Manager.GetNumActiveRequests(), 1);
		if (bCollect)
		{
			Doomed.Reset();
			CollectGarbage();
			EXPECT_TRUE(Weak.IsStale()) << "nothing but the request's weak binding pointed at the client";
		}
		else
		{
			Doomed->MarkAsGarbage();
		}
		ASSERT_TRUE(WaitForRequests(1)) << "the request went out all the same";
		ASSERT_TRUE(TickEngineUntil([&]() { return Manager.GetNumActiveRequests() == 0; }))
		    << "the request completed and the engine let go of it";
		TickEngineFor(0.05);
		EXPECT_TRUE(Deliveries().empty()) << (bCollect ? "collected" : "marked as garbage");
		Doomed.Reset();
		CollectGarbage();
	}
}

TEST_F(ResultDelivery, TwoRequestsInFlightArriveInTheOrderTheServiceAnswersEachOnItsOwnDelegate)
{
	Service->ScriptReply("/loadscore",
	                     FScriptedReply{.Status = 200,
	                                    .Body = R"({"Result":"OK","Message":"load","Content":{"totalScore":99}})",
	                                    .Delay = std::chrono::milliseconds(300)});
	Service->ScriptReply("/login", FScriptedReply{.Status = 200, .Body = R"({"Result":"OK","Message":"login"})"});
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), ProfileWithId(TEXT("1042")), FString(TEXT("G")));
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("u")), FString(TEXT("p")));
	ASSERT_TRUE(WaitForDeliveries(2));
	WaitUntilNothingIsInFlight();
	ASSERT_EQ(Deliveries().size(), 2u);
	EXPECT_EQ(Deliveries()[0].Delegate, FString(TEXT("OnLoginResponse"))) << "the quicker answer first";
	EXPECT_EQ(Deliveries()[0].Generic.Message, FString(TEXT("login")));
	EXPECT_EQ(Deliveries()[1].Delegate, FString(TEXT("OnLoadScoreResponse")));
	EXPECT_EQ(Deliveries()[1].Savegame.Message, FString(TEXT("load")));
	EXPECT_EQ(Deliveries()[1].Savegame.Content.totalScore, FString(TEXT("99")));
	EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Generic.Content)) << "each completion has a fresh record";
}

TEST_F(ResultDelivery, TwoLoadScoresInARowArriveInTheOrderTheServiceAnswers)
{
	Service->ScriptReply("/loadscore", FScriptedReply{.Status = 200,
	                                                  .Body = R"({"Message":"first"})",
	                                                  .Delay = std::chrono::milliseconds(300),
	                                                  .WhenBodyContains = "gameCode=FIRST"});
	Service->ScriptReply(
	    "/loadscore",
	    FScriptedReply{.Status = 200, .Body = R"({"Message":"second"})", .WhenBodyContains = "gameCode=SECOND"});
	const FPlayerOnlineProfile Profile = ProfileWithId(TEXT("1042"));
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("FIRST")));
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("SECOND")));
	ASSERT_TRUE(WaitForDeliveries(2));
	EXPECT_EQ(Service->GetRequestCount(), 2u) << "two calls, two requests";
	EXPECT_EQ(Deliveries()[0].Savegame.Message, FString(TEXT("second")));
	EXPECT_EQ(Deliveries()[1].Savegame.Message, FString(TEXT("first")));
	for (const FDelivery& Got : Deliveries())
	{
		EXPECT_EQ(Got.Delegate, FString(TEXT("OnLoadScoreResponse")));
		EXPECT_TRUE(Got.bSuccess);
	}
}

TEST_F(ResultDelivery, LogoutReachesOnlyItsOwnDelegate)
{
	Call(Client.Get(), TEXT("Logout"), Url("/logout"), ProfileWithId(TEXT("1042")));
	ASSERT_TRUE(WaitForDeliveries(1));
	WaitUntilNothingIsInFlight();
	ASSERT_EQ(Deliveries().size(), 1u);
	EXPECT_EQ(Deliveries()[0].Delegate, FString(TEXT("OnLogoutResponse")));
	EXPECT_TRUE(Deliveries()[0].bSuccess);
	EXPECT_EQ(Deliveries()[0].Generic.Result, FString(TEXT("OK")));
	EXPECT_EQ(Deliveries()[0].Generic.Content.Id, FString(TEXT("1042")));
}

TEST_F(ResultDelivery, EveryLiveBoundEventHearsTheResultInTheOrderItWasBound)
{
	TStrongObjectPtr<UObject> Second;
	TStrongObjectPtr<UHTTPHelper> Unused(NewBoundClient(Second));
	TStrongObjectPtr<UObject> Gone;
	TStrongObjectPtr<UHTTPHelper> AlsoUnused(NewBoundClient(Gone));
	ASSERT_TRUE(FBlueprintAccess::BindEvent(Client.Get(), TEXT("OnLoginResponse"), Second.Get(), TEXT("OnLoginDone")));
	ASSERT_TRUE(FBlueprintAccess::BindEvent(Client.Get(), TEXT("OnLoginResponse"), Gone.Get(), TEXT("OnLoginDone")));
	const TWeakObjectPtr<UObject> WeakGone = Gone.Get();
	Gone.Reset();
	AlsoUnused.Reset();
	CollectGarbage();
	ASSERT_TRUE(WeakGone.IsStale());

	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("Girasole-42")));
	ASSERT_TRUE(WaitForDeliveries(2));
	WaitUntilNothingIsInFlight();
	ASSERT_EQ(Deliveries().size(), 2u) << "the listener that is gone is not called";
	EXPECT_EQ(Deliveries()[0].Listener, Listener.Get());
	EXPECT_EQ(Deliveries()[1].Listener, Second.Get());
	for (const FDelivery& Got : Deliveries())
	{
		EXPECT_TRUE(Got.bSuccess);
		EXPECT_EQ(Got.Generic.Content.Id, FString(TEXT("1042")));
	}
	EXPECT_EQ(FBlueprintAccess::GetDelegate(Client.Get(), TEXT("OnLoginResponse"))->Num(), 2)
	    << "the gone listener's binding was dropped by the broadcast";
}
} // namespace
