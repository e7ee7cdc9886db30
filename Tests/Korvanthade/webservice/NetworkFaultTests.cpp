// Faults a real network brings, as content meets them through the client: each request ends in
// exactly one broadcast, or in none once the client is gone.

#include "HttpManager.h"
#include "HttpModule.h"
#include "WebServiceTestFixture.h"

namespace
{
using NetworkFault = FWebServiceTest;

TEST_F(NetworkFault, TenMebibyteReplyIsDecodedWhole)
{
	const std::string Text(10 * 1024 * 1024, 'z');
	Service->ScriptReply(
	    "/login", FScriptedReply{.Status = 200,
	                             .Body = R"({"Result":"OK","Message":")" + Text + R"(","Content":{"Id":"1042"}})"});
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("u")), FString(TEXT("p")));
	ASSERT_TRUE(WaitForDeliveries(1));
	const FDelivery& Got = Deliveries()[0];
	EXPECT_TRUE(Got.bSuccess);
	EXPECT_EQ(Got.Generic.Result, FString(TEXT("OK")));
	EXPECT_EQ(Got.Generic.Message.Len(), static_cast<int32>(Text.size()));
	EXPECT_EQ(Got.Generic.Content.Id, FString(TEXT("1042")));
}

TEST_F(NetworkFault, UntrustedCertificateEndsInOneFailure)
{
	FSchoolServiceOptions Options;
	Options.ServiceKey = FStringToUTF8(ConfiguredServiceKey());
	Options.bTls = true;
	FSchoolService Secure(Options);
	ASSERT_TRUE(Secure.Start()) << Secure.GetError();
	const std::string SecureUrl = Secure.GetUrl("/login");
	Call(Client.Get(), TEXT("Login"), UTF8ToFString(SecureUrl.data(), SecureUrl.size()), FString(TEXT("giulia.rossi")),
	     FString(TEXT("Girasole-42")));
	ASSERT_TRUE(WaitForDeliveries(1));
	WaitUntilNothingIsInFlight();
	ASSERT_EQ(Deliveries().size(), 1u);
	EXPECT_FALSE(Deliveries()[0].bSuccess);
	EXPECT_TRUE(IsEmptyRecord(Deliveries()[0].Generic));
	EXPECT_EQ(Secure.GetRequestCount(), 0u) << "the password never went over the untrusted connection";
}

TEST_F(NetworkFault, ClientGoneWhileNobodyAnswersHearsNothingWhenTheTimeOutEndsTheRequest)
{
	Settings.SetHttp(TEXT("HttpTimeout"), TEXT("0.5"));
	Service->ScriptReply("/sendscore", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), ProfileWithId(TEXT("1042")), 10, 1, 1, 0,
	     FString(TEXT("G")));
	ASSERT_TRUE(WaitForRequests(1));
	Client.Reset();
	CollectGarbage();
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	ASSERT_TRUE(TickEngineUntil([&]() { return Manager.GetNumActiveRequests() == 0; })) << "the time-out ended it";
	TickEngineFor(0.05);
	EXPECT_TRUE(Deliveries().empty());
}

TEST_F(NetworkFault, ServiceGoingAwayMidSessionFailsTheNextRequests)
{
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")), FString(TEXT("Girasole-42")));
	ASSERT_TRUE(WaitForDeliveries(1));
	ASSERT_TRUE(Deliveries()[0].bSuccess) << "a live service answers";
	const FString LogoutUrl = Url("/logout");
	Service->Stop();
	Call(Client.Get(), TEXT("Logout"), LogoutUrl, Deliveries()[0].Generic.Content);
	ASSERT_TRUE(WaitForDeliveries(2));
	WaitUntilNothingIsInFlight();
	ASSERT_EQ(Deliveries().size(), 2u);
	EXPECT_EQ(Deliveries()[1].Delegate, FString(TEXT("OnLogoutResponse")));
	EXPECT_FALSE(Deliveries()[1].bSuccess) << "the kept-alive connection is gone and nobody listens any more";
	EXPECT_TRUE(IsEmptyRecord(Deliveries()[1].Generic));
}
} // namespace
