// The service key and the pupils' passwords never reach a log line or the console, on any road:
// success, refusals, failures, faults.

#include "LogCapture.h"
#include "WebServiceTestFixture.h"

namespace
{
using Secrets = FWebServiceTest;

TEST_F(Secrets, NeitherTheKeyNorAPasswordIsEverLoggedOrPrinted)
{
	const FString Key = ConfiguredServiceKey();
	const FString Password = TEXT("Girasole-42");
	const FString OddPassword = TEXT("p\u00E4ss w&rd");
	ASSERT_FALSE(Key.IsEmpty());
	Settings.SetHttp(TEXT("HttpTimeout"), TEXT("0.5"));
	Service->ScriptReply("/slow", FScriptedReply{.Fault = EReplyFault::NeverAnswer});
	Service->ScriptReply("/cut", FScriptedReply{.Status = 200, .Body = "{}", .Fault = EReplyFault::CloseMidReply});
	Service->ScriptReply("/error", FScriptedReply{.Status = 500, .Body = "Internal error"});

	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	{
		FLogCapture Log;
		GLog->SetConsoleVerbosity(ELogVerbosity::All);
		const FPlayerOnlineProfile Profile = ProfileWithId(TEXT("1042"));
		for (const char* Path : {"/login", "/slow", "/cut", "/error", "/nothing-here"})
		{
			Call(Client.Get(), TEXT("Login"), Url(Path), FString(TEXT("giulia.rossi")), Password);
			Call(Client.Get(), TEXT("Login"), Url(Path), FString(TEXT("luca")), OddPassword);
			Call(Client.Get(), TEXT("SendScore"), Url(Path), Profile, 1, 2, 3, 4, FString(TEXT("G")));
		}
		Call(Client.Get(), TEXT("Login"), FString(), FString(TEXT("giulia.rossi")), Password);
		Call(Client.Get(), TEXT("Login"), FString(TEXT("http://127.0.0.1:1/login")), FString(TEXT("giulia.rossi")),
		     Password);
		Call(Client.Get(), TEXT("Logout"), FString(TEXT("ftp://127.0.0.1/logout")), Profile);
		const bool bAllArrived = WaitForDeliveries(18);
		GLog->SetConsoleVerbosity(ELogVerbosity::Warning);
		const std::string Printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
		ASSERT_TRUE(bAllArrived);
		EXPECT_FALSE(Log.GetLines().empty()) << "the failures were logged, so the capture saw the HTTP layer";

		for (const FString& Secret : {Key, Password, OddPassword, FString(TEXT("p%C3%A4ss+w%26rd"))})
		{
			EXPECT_TRUE(Log.LinesContaining(Secret).empty()) << "logged: " << Utf8(Log.LinesContaining(Secret)[0]);
			EXPECT_EQ(Printed.find(Utf8(Secret)), std::string::npos) << "printed: " << Utf8(Secret);
		}
		EXPECT_TRUE(Log.LinesContaining(TEXT("Digest=")).empty()) << "no request body is logged";
	}
}
} // namespace
