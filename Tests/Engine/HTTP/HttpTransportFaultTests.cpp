// What a real network does to requests: nobody listening, a reply cut short, no reply at all, a
// certificate nobody trusts, a very large body. Every request ends in exactly one completion.

#include "HttpTestFixture.h"
#include "LoopbackPort.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace
{
using HttpTransportFault = FHttpTest;

TEST_F(HttpTransportFault, NobodyListeningFailsWithoutAResponse)
{
	FCompletion Completion;
	const FHttpRequestRef Request =
	    MakeRequest(FString::Printf(TEXT("http://127.0.0.1:%d/login"), UnusedLoopbackPort()), TEXT("POST"), Completion);
	ASSERT_TRUE(Request->ProcessRequest()) << "the start is accepted; the failure comes from the network";
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected);
	EXPECT_EQ(Completion.Response, nullptr);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
}

TEST_F(HttpTransportFault, ReplyCutShortFailsButKeepsWhatArrived)
{
	const std::string Sent = R"({"Result":"OK","Message":"cut"})";
	Service->ScriptReply("/cut", FScriptedReply{.Status = 200, .Body = Sent, .Fault = EReplyFault::CloseMidReply});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/cut"), TEXT("GET"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected) << "the body announced was longer than the body sent";
	ASSERT_NE(Completion.Response, nullptr) << "the status line had arrived";
	EXPECT_EQ(Completion.Response->GetResponseCode(), 200);
	EXPECT_EQ(BodyOf(Completion.Response), Sent);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
}

TEST_F(HttpTransportFault, TimeOutSettingEndsARequestNobodyAnswers)
{
	Settings.SetHttp(TEXT("HttpTimeout"), TEXT("0.5"));
	Service->ScriptReply("/silent", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/silent"), TEXT("POST"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected);
	EXPECT_EQ(Completion.Response, nullptr) << "nothing had arrived";
	EXPECT_EQ(Service->GetRequestCount(), 1u) << "the server had the request and kept silent";
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
}

TEST_F(HttpTransportFault, CertificateNobodyTrustsFailsTheRequest)
{
	FSchoolServiceOptions Options;
	Options.bTls = true;
	FSchoolService Secure(Options);
	ASSERT_TRUE(Secure.Start()) << Secure.GetError();
	Secure.ScriptReply("/login", FScriptedReply{.Status = 200, .Body = R"({"Result":"OK"})"});
	FCompletion Completion;
	const std::string SecureUrl = Secure.GetUrl("/login");
	const FHttpRequestRef Request =
	    MakeRequest(UTF8ToFString(SecureUrl.data(), SecureUrl.size()), TEXT("POST"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected) << "the peer's certificate is checked";
	EXPECT_EQ(Completion.Response, nullptr);
	EXPECT_EQ(Secure.GetRequestCount(), 0u) << "no request went over the untrusted connection";
}

TEST_F(HttpTransportFault, TenMebibyteBodyArrivesWhole)
{
	std::string Big(10 * 1024 * 1024, '\0');
	for (size_t Index = 0; Index < Big.size(); ++Index)
	{
		Big[Index] = static_cast<char>('A' + (Index * 7919) % 26);
	}
	Service->ScriptReply("/big", FScriptedReply{.Status = 200, .Body = Big, .ContentType = "text/plain"});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/big"), TEXT("GET"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_TRUE(Completion.bConnected);
	ASSERT_NE(Completion.Response, nullptr);
	EXPECT_EQ(Completion.Response->GetContentLength(), Big.size());
	EXPECT_TRUE(BodyOf(Completion.Response) == Big) << "every byte in its place";
	EXPECT_EQ(Completion.Response->GetContentAsString().Len(), static_cast<int32>(Big.size()));
}
} // namespace
