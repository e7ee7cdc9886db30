/*
 * Checks text conversion between UTF-8 and UTF-16, number formatting, string comparison and names.
 * Malformed input is given an exact expected result in both directions: decoding puts question
 * marks in its place, while encoding writes U+FFFD. The decoding cases are a table run through one
 * parameterised test; the rest are plain tests that compare results as UTF-8 text.
 */
#include "CoreMinimal.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace
{
struct FUtf8Case
{
	const char* Name;
	// Holds a length of its own, so a case can contain a zero byte; a plain C string would end
	// there.
	std::string Bytes;
	std::u16string Expected;
	// googletest finds this by argument-dependent lookup and prints the case name instead of the
	// raw bytes.
	friend void PrintTo(const FUtf8Case& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Utf8ToTcharTest : public testing::TestWithParam<FUtf8Case>
{
};

TEST_P(Utf8ToTcharTest, DecodesAsTheRulesSay)
{
	const FUtf8Case& Case = GetParam();
	EXPECT_EQ(UTF8ToFString(Case.Bytes.data(), Case.Bytes.size()).GetStdString(), Case.Expected);
}

// A sequence that starts validly but is cut short gives one question mark for all its bytes, so E2
// 82 becomes a single one. Bytes that can never form a valid sequence give one each: two for C0
// AF, three for ED A0 80, four for F4 90 80 80. The case names become test names, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToTcharTest,
                         testing::Values(FUtf8Case{"Ascii", "Digest=AB", u"Digest=AB"},
                                         FUtf8Case{"TwoByte", "\xC3\xA8", u"\u00E8"},
                                         FUtf8Case{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
                                         FUtf8Case{"BeyondBmpBecomesSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                                         FUtf8Case{"StrayContinuationByte", "a\x80z", u"a?z"},
                                         FUtf8Case{"TruncatedSequenceAtEnd", "a\xE2\x82", u"a?"},
                                         FUtf8Case{"TruncatedSequenceBeforeAscii", "\xE2\x82z", u"?z"},
                                         FUtf8Case{"OverlongSlash", "\xC0\xAF", u"??"},
                                         FUtf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"???"},
                                         FUtf8Case{"AboveUnicodeRange", "\xF4\x90\x80\x80", u"????"},
                                         FUtf8Case{"InvalidLeadByte", "\xFF", u"?"},
                                         FUtf8Case{"ZeroByteKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
                         [](const testing::TestParamInfo<FUtf8Case>& Info) { return std::string(Info.param.Name); });

TEST(TcharToUtf8, EncodesPairsAndReplacesUnpairedSurrogates)
{
	EXPECT_EQ(Utf8(FString(u"\u00E8")), "\xC3\xA8");
	EXPECT_EQ(Utf8(FString(u"\U0001F600")), "\xF0\x9F\x98\x80");
	// Spelled as an array because a string literal does not accept a universal character name for
	// a surrogate. The closing 0 ends the string.
	const char16_t LoneHigh[] = {u'a', 0xD800, u'b', 0};
	// The literal is split before b because b is a hex digit and would otherwise be read as part
	// of the escape BD.
	EXPECT_EQ(Utf8(FString(LoneHigh)), "a\xEF\xBF\xBD"
	                                   "b")
	    << "an unpaired high surrogate becomes U+FFFD";
	const char16_t LoneLow[] = {0xDC00, 0};
	EXPECT_EQ(Utf8(FString(LoneLow)), "\xEF\xBF\xBD");
	const char16_t Reversed[] = {0xDC00, 0xD800, 0};
	EXPECT_EQ(Utf8(FString(Reversed)), "\xEF\xBF\xBD\xEF\xBF\xBD")
	    << "a low surrogate before a high one pairs with nothing";
}

TEST(SanitizeFloat, WithoutMinimumFractionalDigits)
{
	// The expected texts round to six decimals and drop trailing zeros, so 1.5e-6 gives 0.000002
	// and 1e-7 gives 0. A negative value that rounds to zero keeps its sign, but negative zero
	// itself prints without one. Doubles near the last value lie 16 apart, and the nearest one
	// ends in 680.
	const std::pair<double, const char*> Cases[] = {
	    {5, "5"},
	    {5.0, "5"},
	    {2.50, "2.5"},
	    {1e3, "1000"},
	    {-7, "-7"},
	    {0.1234567, "0.123457"},
	    {1.5e-6, "0.000002"},
	    {1e-7, "0"},
	    {-1e-7, "-0"},
	    {-0.0, "0"},
	    {123456789012345678.0, "123456789012345680"},
	};
	for (const auto& [Value, Expected] : Cases)
	{
		EXPECT_EQ(Utf8(FString::SanitizeFloat(Value, 0)), Expected) << "value " << Value;
	}
	EXPECT_EQ(Utf8(FString::SanitizeFloat(5.0)), "5.0") << "the default keeps one fractional digit";
}

TEST(FStringTest, FromIntAndPrintf)
{
	EXPECT_EQ(Utf8(FString::FromInt(0)), "0");
	// The lowest int32 is written as a subtraction because 2147483648 does not fit an int before
	// the minus is applied.
	EXPECT_EQ(Utf8(FString::FromInt(-2147483647 - 1)), "-2147483648");
	// The width 5 pads ab on the left with three spaces, and %hs takes a narrow string where %s
	// takes a TCHAR one.
	EXPECT_EQ(Utf8(FString::Printf(TEXT("%s=%d [%5s] %hs %%"), TEXT("Key"), 42, TEXT("ab"), "narrow")),
	          "Key=42 [   ab] narrow %");
}

TEST(FStringTest, ComparisonIsExactUnlessAskedOtherwise)
{
	EXPECT_NE(FString(TEXT("Result")), FString(TEXT("result")));
	EXPECT_TRUE(FString(TEXT("Result")).Equals(TEXT("rESULT"), ESearchCase::IgnoreCase));
	EXPECT_FALSE(FString(u"\u00C8").Equals(FString(u"\u00E8"), ESearchCase::IgnoreCase)) << "only ASCII letters fold";
}

TEST(FNameTest, EqualIgnoringAsciiCaseAndEachKeepsItsSpelling)
{
	const FName First(TEXT("KorvanthadeNameTestSpelling"));
	const FName Second(TEXT("korvanthadenametestspelling"));
	EXPECT_EQ(First, Second);
	// Equal names must hash alike, or a hashed container would miss a key looked up under another
	// spelling.
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	EXPECT_EQ(First.ToString(), FString(TEXT("KorvanthadeNameTestSpelling")));
	EXPECT_EQ(Second.ToString(), FString(TEXT("korvanthadenametestspelling")));
	EXPECT_EQ(FName(TEXT("KORVANTHADENAMETESTSPELLING"), FNAME_Find), First)
	    << "finding under an unseen spelling finds the name";
	// FNAME_Find does not create a name, so text that was never made into one gives None. Empty
	// text and the word none in capitals give None as well.
	EXPECT_TRUE(FName(TEXT("NoSuchNameWasEverCreated_81c2"), FNAME_Find).IsNone());
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	EXPECT_TRUE(FName(TEXT("NONE")).IsNone());
}
} // namespace
