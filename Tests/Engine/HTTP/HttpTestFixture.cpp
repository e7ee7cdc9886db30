/*
 * Gives each test a local service of its own, builds requests to it and runs the engine until they
 * finish. The lambda bound in MakeRequest writes into the test's FCompletion, and WaitFor ticks
 * the engine until that record's call counter leaves zero.
 */
#include "HttpTestFixture.h"

#include "EngineExitEnvironment.h"

// The engine runs for the whole process and quits after the last test.
static testing::Environment* const GEngineExit = testing::AddGlobalTestEnvironment(new FEngineExitEnvironment());

void FHttpTest::SetUp()
{
	FSchoolServiceOptions Options;
	Options.ServiceKey = "unused by these tests";
	Service = std::make_unique<FSchoolService>(Options);
	ASSERT_TRUE(Service->Start()) << Service->GetError();
}

void FHttpTest::TearDown()
{
	Service.reset();
	FObjectTest::TearDown();
}

FString FHttpTest::Url(const char* Path) const
{
	const std::string Text = Service->GetUrl(Path);
	return UTF8ToFString(Text.data(), Text.size());
}

FHttpRequestRef FHttpTest::MakeRequest(const FString& URL, const TCHAR* Verb, FCompletion& Out)
{
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(URL);
	Request->SetVerb(Verb);
	// Out is held by reference. Calls is counted, not set as a flag, so that a second completion
	// shows up as 2.
	Request->OnProcessRequestComplete().BindLambda(
	    [&Out](FHttpRequestPtr Completed, FHttpResponsePtr Response, bool bConnected)
	    {
		    ++Out.Calls;
		    Out.Request = Completed;
		    Out.Response = Response;
		    Out.bConnected = bConnected;
		    Out.bOnGameThread = IsInGameThread();
	    });
	return Request;
}

bool FHttpTest::WaitFor(const FCompletion& Completion)
{
	return TickEngineUntil([&]() { return Completion.Calls > 0; });
}

std::string FHttpTest::BodyOf(const FHttpResponsePtr& Response)
{
	// A request that ended without a response reads as an empty body, so callers need no null
	// check.
	if (!Response)
	{
		return std::string();
	}
	const TArray<uint8>& Content = Response->GetContent();
	return std::string(reinterpret_cast<const char*>(Content.GetData()), static_cast<size_t>(Content.Num()));
}
