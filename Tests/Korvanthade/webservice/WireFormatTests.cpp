// The requests of the four operations exactly as the service receives them: verb, target,
// headers and body bytes, with every value form-encoded and the service key read for each body.

#include "WebServiceTestFixture.h"

#include <climits>
#include <functional>

namespace
{
using WireFormat = FWebServiceTest;

std::string Key()
{
	return FStringToUTF8(FWebServiceTest::ConfiguredServiceKey());
}

FString Units(std::initializer_list<char16_t> CodeUnits)
{
	return FString(std::u16string(CodeUnits));
}

// One operation, the path it is called with and the exact body expected of it. Call is kept as a
// function because it may run only after the log of requests has been cleared.
struct FOperationCase
{
	const char* Name;
	const char* Path;
	std::function<void()> Call;
	std::string Body;
};

TEST_F(WireFormat, EachOperationPostsItsFormWithTheContentTypeAndNothingElse)
{
	const FPlayerOnlineProfile Profile = ProfileWithId(TEXT("1042"));
	const FOperationCase Cases[] = {
	    {"Login", "/login",
	     [&]() {
		     Call(Client.Get(), TEXT("Login"), Url("/login"), FString(TEXT("giulia.rossi")),
		          FString(TEXT("Girasole-42")));
	     },
	     "Digest=" + Key() + "&Username=giulia.rossi&Password=Girasole-42"},
	    {"Logout", "/logout", [&]() { Call(Client.Get(), TEXT("Logout"), Url("/logout"), Profile); },
	     "Digest=" + Key() + "&IdStudente=1042"},
	    {"LoadScore", "/loadscore",
	     [&]() { Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("KORV-01"))); },
	     "Digest=" + Key() + "&userID=1042&gameCode=KORV-01"},
	    {"SendScore", "/sendscore",
	     [&]()
	     { Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), Profile, -5, 0, 12, 3, FString(TEXT("KORV-01"))); },
	     "Digest=" + Key() +
	         "&userID=1042&totalScore=-5&currentLevel=0&lastLevel=12&selectedCharacters=3&gameCode=KORV-01"},
	};
	for (const FOperationCase& Case : Cases)
	{
		// With the log cleared, a count of 1 and index 0 both mean the request of this case.
		Service->ClearRequests();
		Case.Call();
		// Ends the test on a time-out, since the next line would index an empty list.
		ASSERT_TRUE(WaitForRequests(1)) << Case.Name;
		const FRecordedRequest Received = Service->GetRequests()[0];
		EXPECT_EQ(Received.Method, "POST") << Case.Name;
		EXPECT_EQ(Received.Target, Case.Path) << Case.Name;
		EXPECT_EQ(Received.Body, Case.Body) << Case.Name;
		EXPECT_EQ(Received.GetHeader("Content-Type"), "application/x-www-form-urlencoded") << Case.Name;
		EXPECT_EQ(Received.GetHeader("Content-Length"), std::to_string(Case.Body.size())) << Case.Name;
		// Headers are checked against a fixed list, so an extra one such as User-Agent or Accept
		// fails the test.
		for (const auto& [Name, Value] : Received.Headers)
		{
			EXPECT_TRUE(Name == "Host" || Name == "Content-Type" || Name == "Content-Length")
			    << Case.Name << " also sent " << Name << ": " << Value;
		}
	}
	// Deliveries are not cleared between cases, so the count is that of the whole test.
	ASSERT_TRUE(WaitForDeliveries(4));
}

struct FEncodingCase
{
	const char* Name;
	FString Value;
	std::string Encoded;
};

TEST_F(WireFormat, ValuesAreFormEncodedAsUtf8)
{
	// Letters, digits and *-._ stay, a space becomes '+', and other bytes become % with two
	// upper-case hex digits. The euro sign is the bytes E2 82 AC, hence %E2%82%AC; a surrogate
	// pair is joined into one four-byte character, while each lone half becomes the replacement
	// character, EF BF BD. "%41+" is text, not an escape, so its percent sign is itself encoded as
	// %25. The zero character needs the explicit length 3 to stay in the string.
	const FEncodingCase Cases[] = {
	    {"Separators", TEXT("a b&c=d+e%"), "a+b%26c%3Dd%2Be%25"},
	    {"KeptAsTheyAre", TEXT("AZaz09*-._"), "AZaz09*-._"},
	    {"OtherPunctuation", TEXT("~!'()/?#[]@:;,$\"<>\\^`{|}"),
	     "%7E%21%27%28%29%2F%3F%23%5B%5D%40%3A%3B%2C%24%22%3C%3E%5C%5E%60%7B%7C%7D"},
	    {"ControlCharacters", TEXT("tab\tline\nreturn\r"), "tab%09line%0Areturn%0D"},
	    {"ZeroCharacter", FString(3, TEXT("a\0b")), "a%00b"},
	    {"AlreadyEncoded", TEXT("%41+"), "%2541%2B"},
	    {"LatinLetters", TEXT("\u00E8\u00DF"), "%C3%A8%C3%9F"},
	    {"ThreeByteCharacter", TEXT("\u20AC"), "%E2%82%AC"},
	    {"SurrogatePair", TEXT("\U0001F600"), "%F0%9F%98%80"},
	    {"UnpairedHighSurrogate", Units({0xD83D}), "%EF%BF%BD"},
	    {"UnpairedLowSurrogate", Units({0xDE00}), "%EF%BF%BD"},
	    {"HighSurrogateBeforeALetter", Units({0xD83D, u'x'}), "%EF%BF%BDx"},
	    {"SurrogatesInTheWrongOrder", Units({0xDE00, 0xD83D}), "%EF%BF%BD%EF%BF%BD"},
	    {"Empty", FString(), ""},
	};
	for (const FEncodingCase& Case : Cases)
	{
		Service->ClearRequests();
		// The credentials need not match a pupil: the service records the body before it answers.
		Call(Client.Get(), TEXT("Login"), Url("/login"), Case.Value, Case.Value);
		ASSERT_TRUE(WaitForRequests(1)) << Case.Name;
		EXPECT_EQ(Service->GetRequests()[0].Body,
		          "Digest=" + Key() + "&Username=" + Case.Encoded + "&Password=" + Case.Encoded)
		    << Case.Name << ": a password is encoded like every other value";
	}
	ASSERT_TRUE(WaitForDeliveries(std::size(Cases)));
}

struct FIntegerCase
{
	int32 Score;
	int32 CurrentLevel;
	int32 LastLevel;
	int32 SelectedCharacter;
	// The four fields as they stand in the body, between userID and gameCode.
	const char* Fields;
};

TEST_F(WireFormat, IntegersAreWrittenInDecimal)
{
	// INT_MIN has no positive counterpart in 32 bits, so writing a minus sign and the negated
	// value would go wrong; 1000000 shows that no grouping separators are written.
	const FIntegerCase Cases[] = {
	    {-5, 0, 12, 3, "totalScore=-5&currentLevel=0&lastLevel=12&selectedCharacters=3"},
	    {INT_MIN, INT_MAX, -1, 1000000,
	     "totalScore=-2147483648&currentLevel=2147483647&lastLevel=-1&selectedCharacters=1000000"},
	    {0, 0, 0, 0, "totalScore=0&currentLevel=0&lastLevel=0&selectedCharacters=0"},
	};
	for (const FIntegerCase& Case : Cases)
	{
		Service->ClearRequests();
		Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), ProfileWithId(TEXT("7")), Case.Score,
		     Case.CurrentLevel, Case.LastLevel, Case.SelectedCharacter, FString(TEXT("G")));
		ASSERT_TRUE(WaitForRequests(1)) << Case.Fields;
		EXPECT_EQ(Service->GetRequests()[0].Body, "Digest=" + Key() + "&userID=7&" + Case.Fields + "&gameCode=G");
	}
	ASSERT_TRUE(WaitForDeliveries(std::size(Cases)));
}

TEST_F(WireFormat, EmptyValuesStillSendTheirFields)
{
	const FPlayerOnlineProfile NoId;
	Call(Client.Get(), TEXT("Login"), Url("/login"), FString(), FString(TEXT("pw")));
	Call(Client.Get(), TEXT("Logout"), Url("/logout"), NoId);
	Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), NoId, FString());
	// The three calls were made without waiting in between, so their order of arrival is open.
	ASSERT_TRUE(WaitForRequests(3));
	std::vector<std::string> Bodies;
	for (const FRecordedRequest& Received : Service->GetRequests())
	{
		Bodies.push_back(Received.Body);
	}
	// Sorted by byte, 'I' comes before 'U' and 'U' before 'u', which is the order of Expected.
	std::sort(Bodies.begin(), Bodies.end());
	const std::vector<std::string> Expected = {
	    "Digest=" + Key() + "&IdStudente=",
	    "Digest=" + Key() + "&Username=&Password=pw",
	    "Digest=" + Key() + "&userID=&gameCode=",
	};
	EXPECT_EQ(Bodies, Expected);
	ASSERT_TRUE(WaitForDeliveries(3));
}

TEST_F(WireFormat, ServiceKeyIsReadFromTheConfigurationForEveryBody)
{
	EXPECT_EQ(UHTTPHelper::StaticClass()->FindPropertyByName(TEXT("ServiceKey")), nullptr)
	    << "the key is a setting, not a property content could read";
	const FString Keys[] = {TEXT("9F86D081884C7D659A2FEAA0C55AD015"), TEXT("ABCDEF0123456789ABCDEF0123456789")};
	for (const FString& NewKey : Keys)
	{
		Service->ClearRequests();
		// The client stays the same while the setting changes, so a key kept from an earlier body
		// would show. The service keeps the key it was built with and may answer 403, but the
		// request is recorded and the delivery counted all the same.
		Settings.SetGame(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"), NewKey);
		Call(Client.Get(), TEXT("Logout"), Url("/logout"), ProfileWithId(TEXT("1")));
		ASSERT_TRUE(WaitForRequests(1));
		EXPECT_EQ(Service->GetRequests()[0].Body, "Digest=" + Utf8(NewKey) + "&IdStudente=1")
		    << "the key as it stands now, sent unchanged";
	}
	ASSERT_TRUE(WaitForDeliveries(2));
}

TEST_F(WireFormat, OnlyTheProfilesIdIsSent)
{
	FPlayerOnlineProfile Plain = ProfileWithId(TEXT("0042"));
	FPlayerOnlineProfile Full = Plain;
	// The '&' and '=' in these values would also break up the form if they reached the body
	// unencoded.
	Full.Name = TEXT("Giulia & Co");
	Full.Username = TEXT("giulia=rossi");
	Full.Email = TEXT("g@scuola.example");
	Full.DocenteScuola = TEXT("IC Leonardo");
	for (const FPlayerOnlineProfile& Profile : {Plain, Full})
	{
		Call(Client.Get(), TEXT("SendScore"), Url("/sendscore"), Profile, 1, 2, 3, 4, FString(TEXT("G")));
		Call(Client.Get(), TEXT("LoadScore"), Url("/loadscore"), Profile, FString(TEXT("G")));
		Call(Client.Get(), TEXT("Logout"), Url("/logout"), Profile);
	}
	ASSERT_TRUE(WaitForRequests(6));
	// Equal bodies fall together in a set, so two profiles that send the same leave one body per
	// path, whatever the order of arrival.
	std::map<std::string, std::set<std::string>> BodiesByPath;
	for (const FRecordedRequest& Received : Service->GetRequests())
	{
		BodiesByPath[Received.Target].insert(Received.Body);
	}
	ASSERT_EQ(BodiesByPath.size(), 3u);
	for (const auto& [Path, Bodies] : BodiesByPath)
	{
		EXPECT_EQ(Bodies.size(), 1u) << Path << ": the other profile fields change nothing";
		// Had the Id passed through a number, "0042" would arrive as "=42".
		EXPECT_NE(Bodies.begin()->find("=0042"), std::string::npos) << "the Id goes as it is, leading zeros included";
	}
	ASSERT_TRUE(WaitForDeliveries(6));
}

TEST_F(WireFormat, UrlGoesToTheEngineUnchanged)
{
	// Decoding the query would turn %41 into A, and encoding it again would make it %2541; either
	// would show in the target.
	Call(Client.Get(), TEXT("Login"), Url("/login?lang=it&x=%41"), FString(TEXT("u")), FString(TEXT("p")));
	ASSERT_TRUE(WaitForRequests(1));
	EXPECT_EQ(Service->GetRequests()[0].Target, "/login?lang=it&x=%41");
	ASSERT_TRUE(WaitForDeliveries(1));
}
} // namespace
