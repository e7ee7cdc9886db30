// What a real network does to requests: nobody listening, a reply cut short, no reply at all, a
// certificate nobody trusts, a very large body, a body over the limit. Every request ends in
// exactly one completion.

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
	// ProcessRequest returning true only means that the request was started, so the outcome is
	// read from the completion.
	ASSERT_TRUE(Request->ProcessRequest()) << "the start is accepted; the failure comes from the network";
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected);
	EXPECT_EQ(Completion.Response, nullptr);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	// WaitFor returns at the first completion. Ticking on for a moment gives a second one the
	// chance to arrive; without it the count of 1 would prove little.
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
}

TEST_F(HttpTransportFault, ReplyCutShortFailsButKeepsWhatArrived)
{
	const std::string Sent = R"({"Result":"OK","Message":"cut"})";
	// The fault leaves Sent itself whole but shorter than the announced length, so the request
	// must fail while the status and these bytes stay readable.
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
	// The setting has to be in place before the request starts, and it must be well below the time
	// WaitFor allows, or the wait would give up first.
	Settings.SetHttp(TEXT("HttpTimeout"), TEXT("0.5"));
	Service->ScriptReply("/silent", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	FCompletion Completion;
	const FHttpRequestRef Request = MakeRequest(Url("/silent"), TEXT("POST"), Completion);
	ASSERT_TRUE(Request->ProcessRequest());
	ASSERT_TRUE(WaitFor(Completion));
	EXPECT_FALSE(Completion.bConnected);
	EXPECT_EQ(Completion.Response, nullptr) << "nothing had arrived";
	// A count of one rules out a failed connection as the cause, which would also give no
	// response.
	EXPECT_EQ(Service->GetRequestCount(), 1u) << "the server had the request and kept silent";
	TickEngineFor(0.1);
	EXPECT_EQ(Completion.Calls, 1);
}

// Uses a second service with TLS switched on; the fixture's plain one stays idle, so the request
// count is asked of Secure.
TEST_F(HttpTransportFault, CertificateNobodyTrustsFailsTheRequest)
{
	FSchoolServiceOptions Options;
	Options.bTls = true;
	FSchoolService Secure(Options);
	ASSERT_TRUE(Secure.Start()) << Secure.GetError();
	// With a good reply ready, a client that accepted the certificate would end with status 200,
	// and the checks below would fail.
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
		// 7919 leaves 15 when divided by 26, so the text runs A, P, E, T and repeats only after 26
		// bytes. Lost or shifted blocks therefore show, unless the shift is a multiple of 26, and
		// then the length check catches a loss.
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
	// Holds because the body is pure ASCII, where one byte becomes one character.
	EXPECT_EQ(Completion.Response->GetContentAsString().Len(), static_cast<int32>(Big.size()));
}

// One row of the limit test: the setting's text, the body to send and whether the request should
// succeed. A Limit of 0 stands for no limit.
struct FBodyLimitCase
{
	const char* Name;
	const TCHAR* Limit;
	size_t BodyBytes;
	bool bChunked;
	bool bConnected;
};

TEST_F(HttpTransportFault, BodyLongerThanTheLimitFailsItsRequestOnce)
{
	// The sizes 1000 and 1001 pin the limit as inclusive. Both are sent with a length and in
	// chunks, because a chunked reply doesn't announce its total and the excess shows only while
	// the body is being read.
	const FBodyLimitCase Cases[] = {
	    {"AtTheLimit", TEXT("1000"), 1000, false, true},
	    {"AtTheLimitInChunks", TEXT("1000"), 1000, true, true},
	    {"OneByteOverWithItsLength", TEXT("1000"), 1001, false, false},
	    {"OneByteOverInChunks", TEXT("1000"), 1001, true, false},
	    {"FarOverInChunks", TEXT("1000"), 4 * 1024 * 1024, true, false},
	    {"NoLimit", TEXT("0"), 100 * 1000, true, true},
	};
	for (const FBodyLimitCase& Case : Cases)
	{
		FScopedSettings Local;
		Local.SetHttp(TEXT("HttpMaxResponseBodySize"), Case.Limit);
		const std::string Body(Case.BodyBytes, 'b');
		Service->ClearScripts();
		Service->ScriptReply("/body", FScriptedReply{.Status = 200, .Body = Body, .bChunked = Case.bChunked});
		// A fresh record for each case, so the counter starts at zero again.
		FCompletion Completion;
		const FHttpRequestRef Request = MakeRequest(Url("/body"), TEXT("GET"), Completion);
		ASSERT_TRUE(Request->ProcessRequest()) << Case.Name;
		ASSERT_TRUE(WaitFor(Completion)) << Case.Name;
		EXPECT_EQ(Completion.bConnected, Case.bConnected) << Case.Name;
		EXPECT_EQ(Request->GetStatus(), Case.bConnected ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed)
		    << Case.Name;
		if (Case.bConnected)
		{
			EXPECT_TRUE(BodyOf(Completion.Response) == Body) << Case.Name << ": the body arrived whole";
		}
		else
		{
			// BodyOf gives an empty string for a missing response, so this accepts both no
			// response and a partial one of up to 1000 bytes.
			EXPECT_LE(BodyOf(Completion.Response).size(), 1000u) << Case.Name << ": nothing beyond the limit is kept";
		}
		TickEngineFor(0.1);
		EXPECT_EQ(Completion.Calls, 1) << Case.Name;
	}
}
} // namespace
