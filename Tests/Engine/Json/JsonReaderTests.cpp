/*
 * Pins down how JSON text is read: which texts are accepted, what values, tokens and error
 * messages come out of them, and how a filter narrows the result. Most tests turn a text into an
 * FString, make a reader for it through TJsonReaderFactory and pass that to
 * FJsonSerializer::Deserialize, by way of the small read helpers at the top. Two tables of named
 * texts drive the accept and reject suites, and a third checks numbers bit by bit. Two tests call
 * ReadNext themselves to see single tokens and the state after an error. The last tests build
 * FJsonObject and the value classes directly, with no reader involved.
 */
#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Printers.h"
#include "Serialization/JsonReadFilter.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// The length is passed along with the pointer, so a zero byte inside the text is converted like
// the others instead of ending it.
FString FromUtf8(const std::string& Bytes)
{
	return UTF8ToFString(Bytes.data(), Bytes.size());
}

/** Reads a whole text as JSON; null when the reader rejects it. */
TSharedPtr<FJsonValue> ReadValue(const FString& Text, FString* OutError = nullptr)
{
	// The reader is kept in a variable because the error message is fetched from it after
	// Deserialize has failed.
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
	TSharedPtr<FJsonValue> Value;
	if (!FJsonSerializer::Deserialize(Reader, Value))
	{
		if (OutError)
		{
			*OutError = Reader->GetErrorMessage();
		}
		return nullptr;
	}
	return Value;
}

// Uses the Deserialize overload that fills an object pointer, so a well-formed text whose top
// level is an array also gives null. The reader is a temporary here, so callers that need the
// error message must use ReadValue.
TSharedPtr<FJsonObject> ReadObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Object;
	return FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) ? Object : nullptr;
}

// One row of the accept and reject tables. Text is a std::string rather than a character pointer
// so that a row can hold a zero character, provided it is built with an explicit length. Name
// becomes part of the test name, so GoogleTest requires it to be unique within its table and made
// of ASCII letters, digits or underscores.
struct FTextCase
{
	const char* Name;
	std::string Text;
};

// Names a case after its row, giving for example Reader/AcceptedText.IsRead/EmptyObject instead of
// a bare index.
std::string CaseName(const testing::TestParamInfo<FTextCase>& Info)
{
	return Info.param.Name;
}

class AcceptedText : public testing::TestWithParam<FTextCase>
{
};

TEST_P(AcceptedText, IsRead)
{
	FString Error;
	EXPECT_TRUE(ReadValue(FromUtf8(GetParam().Text), &Error).IsValid()) << Utf8(Error);
}

// Besides plain JSON, these rows fix where the reader is lenient: literals in any case, one
// trailing comma in an array, raw control characters in strings, and bytes that are not valid
// UTF-8 as long as they stand inside a string. RawZeroInString needs its length of 7, counting
// both brackets, both quotes, a, the zero and b; without it the text would stop after a. Several
// rows have a counterpart among the rejected texts, so a change to one table usually concerns the
// other.
INSTANTIATE_TEST_SUITE_P(
    Reader, AcceptedText,
    testing::Values(FTextCase{"EmptyObject", "{}"}, FTextCase{"EmptyArray", "[]"},
                    FTextCase{"AllFourWhitespaceCharacters", " \t\r\n{ \t\r\n\"a\" \t\r\n: \t\r\n1 \t\r\n} \t\r\n"},
                    FTextCase{"NestedContainers", R"({"a":[{"b":[]},{}],"c":{"d":{"e":null}}})"},
                    FTextCase{"EveryScalar", R"(["s",0,-0,1.5,-2e10,3E+2,4e-2,true,false,null])"},
                    FTextCase{"LiteralsInAnyCase", R"([TRUE,False,nULL,tRuE,FALSE,Null])"},
                    FTextCase{"TrailingCommaInArray", "[1,2,]"},
                    FTextCase{"TrailingCommaInNestedArray", R"({"a":[1,]})"},
                    FTextCase{"TrailingCommaAfterWhitespace", "[1 , ]"},
                    FTextCase{"EveryEscape", R"(["\"\\\/\b\f\n\r\t\u0041\u00e8\uD83D\uDE00"])"},
                    FTextCase{"HexDigitsInAnyCase", R"(["\uABCD\uabcd\uAbCd"])"},
                    FTextCase{"UnpairedSurrogateEscape", R"(["\uD800"])"},
                    FTextCase{"RawControlCharactersInString", "[\"a\x01\tb\nc\x1F\"]"},
                    FTextCase{"RawZeroInString", std::string("[\"a\0b\"]", 7)},
                    FTextCase{"InvalidUtf8InsideString", "[\"a\xFF\"]"}, FTextCase{"EmptyMemberName", R"({"":1})"},
                    FTextCase{"DuplicateMembers", R"({"a":1,"A":2})"},
                    FTextCase{"ZeroWithFractionAndExponent", "[0.0e0]"},
                    FTextCase{"ManyDigits", "[123456789012345678901234567890.123456789e-5]"}),
    CaseName);

class RejectedText : public testing::TestWithParam<FTextCase>
{
};

// Checks the start of the message and not the reason after the position, so rewording a reason
// does not break these cases.
TEST_P(RejectedText, FailsWithAMessage)
{
	FString Error;
	EXPECT_FALSE(ReadValue(FromUtf8(GetParam().Text), &Error).IsValid());
	EXPECT_TRUE(Error.StartsWith(TEXT("Invalid JSON at line "))) << Utf8(Error);
}

// Marks the limits of the leniency. The top level must be an object or array, so a lone scalar
// fails even when it is well formed. Space, tab, carriage return and line feed are the accepted
// whitespace; a byte order mark, form feed or no-break space is an error. An object may not end in
// a comma although an array may, and an array may not consist of a comma alone. The rows with a
// zero character give the length 3, since the text would otherwise end at that zero.
INSTANTIATE_TEST_SUITE_P(
    Reader, RejectedText,
    testing::Values(
        FTextCase{"Empty", ""}, FTextCase{"OnlyWhitespace", " \r\n\t "}, FTextCase{"PlainText", "OK"},
        FTextCase{"TopLevelString", "\"text\""}, FTextCase{"TopLevelNumber", "5"}, FTextCase{"TopLevelTrue", "true"},
        FTextCase{"TopLevelNull", "null"}, FTextCase{"ByteOrderMark", "\xEF\xBB\xBF{}"},
        FTextCase{"TrailingCharacter", "{}x"}, FTextCase{"SecondTopLevelValue", "{}{}"},
        FTextCase{"TrailingComma", "{} ,"}, FTextCase{"TrailingZeroCharacter", std::string("{}\0", 3)},
        FTextCase{"ZeroCharacterBetweenTokens", std::string("{\0}", 3)}, FTextCase{"FormFeedAsWhitespace", "{\f}"},
        FTextCase{"VerticalTabAsWhitespace", "{\v}"}, FTextCase{"NoBreakSpaceAsWhitespace", "{\xC2\xA0}"},
        FTextCase{"LineSeparatorAsWhitespace", "{\xE2\x80\xA8}"}, FTextCase{"InvalidUtf8BetweenTokens", "{\xFF}"},
        FTextCase{"LeadingZero", "[01]"}, FTextCase{"NegativeLeadingZero", "[-01]"}, FTextCase{"LeadingPlus", "[+1]"},
        FTextCase{"LoneMinus", "[-]"}, FTextCase{"PointWithoutFraction", "[1.]"},
        FTextCase{"FractionWithoutInteger", "[.5]"}, FTextCase{"ExponentWithoutDigits", "[1e]"},
        FTextCase{"ExponentSignWithoutDigits", "[1e+]"}, FTextCase{"HexNumber", "[0x10]"},
        FTextCase{"Infinity", "[Infinity]"}, FTextCase{"NegativeInfinity", "[-Infinity]"}, FTextCase{"NaN", "[NaN]"},
        FTextCase{"InvalidEscape", R"(["\x41"])"}, FTextCase{"SingleQuoteEscape", R"(["\'"])"},
        FTextCase{"ShortUnicodeEscape", R"(["\u12"])"}, FTextCase{"NonHexUnicodeEscape", R"(["\u12G4"])"},
        FTextCase{"UpperCaseUnicodeEscapeLetter", R"(["\U0041"])"}, FTextCase{"BackslashAtEnd", "[\"\\"},
        FTextCase{"UnterminatedString", "[\"abc"}, FTextCase{"TrailingCommaInObject", R"({"a":1,})"},
        FTextCase{"CommaOnlyInObject", "{,}"}, FTextCase{"CommaOnlyInArray", "[,]"},
        FTextCase{"DoubleCommaInArray", "[1,,2]"}, FTextCase{"LeadingCommaInArray", "[,1]"},
        FTextCase{"MissingCommaInArray", "[1 2]"}, FTextCase{"MissingCommaInObject", R"({"a":1 "b":2})"},
        FTextCase{"MissingColon", R"({"a" 1})"}, FTextCase{"MissingValue", R"({"a":})"},
        FTextCase{"UnquotedName", "{a:1}"}, FTextCase{"SingleQuotedName", "{'a':1}"},
        FTextCase{"NumberAsName", "{1:1}"}, FTextCase{"MismatchedBrackets", R"({"a":1])"},
        FTextCase{"UnclosedObject", R"({"a":1)"}, FTextCase{"UnclosedArray", "[1"},
        FTextCase{"StrayClosingBracket", "]"}, FTextCase{"MisspelledLiteral", "[tru]"},
        FTextCase{"LiteralWithTrailingLetter", "[truex]"}, FTextCase{"NumberWithTrailingLetter", "[1a]"},
        FTextCase{"Comment", "{} // note"}, FTextCase{"BlockComment", "{/* note */}"}),
    CaseName);

// The same text goes through both overloads, which shows that the null from ReadObject comes from
// the kind of the top-level value and not from a syntax error.
TEST(JsonReaderTest, TopLevelArrayIsReadButIsNotAnObject)
{
	const FString Text = TEXT(R"([{"Result":"OK"}])");
	const TSharedPtr<FJsonValue> Value = ReadValue(Text);
	ASSERT_TRUE(Value.IsValid());
	EXPECT_EQ(Value->Type, EJson::Array);
	EXPECT_FALSE(ReadObject(Text).IsValid());
}

// The three texts fail for different reasons: a valid array where an object is wanted, an object
// that is never closed, and no value at all. Before keeps its own reference to the object, so its
// address cannot be reused and comparing raw pointers is meaningful.
TEST(JsonReaderTest, FailedReadLeavesTheObjectPointerAsItWas)
{
	const TSharedPtr<FJsonObject> Before = MakeShared<FJsonObject>();
	for (const TCHAR* Text : {TEXT("[]"), TEXT("{"), TEXT("")})
	{
		TSharedPtr<FJsonObject> Object = Before;
		EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Text)), Object));
		EXPECT_EQ(Object.Get(), Before.Get()) << Utf8(FString(Text));
	}
}

TEST(JsonReaderTest, ErrorMessageNamesLineAndColumn)
{
	FString Error;
	// Lines and columns count from 1. On the second line two spaces, the quoted name, the colon
	// and a space fill columns 1 to 7, the 0 is at column 8, and the reported column 9 is the
	// digit that makes that zero a leading one.
	EXPECT_FALSE(ReadValue(TEXT("{\n  \"a\": 01\n}"), &Error).IsValid());
	EXPECT_EQ(Utf8(Error), "Invalid JSON at line 2, column 9: a number must not have a leading zero");
}

TEST(JsonReaderTest, TokensComeInOrderWithNames)
{
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(TEXT(R"({"a":[1,"s"],"b":TRUE})"));
	struct FToken
	{
		EJsonNotation Notation;
		const char* Identifier;
	};
	// Commas and colons produce no token of their own. The outermost object and the array elements
	// have an empty identifier, while a member's value carries the member's name, whether it is a
	// scalar or the start of a container.
	const FToken Expected[] = {
	    {EJsonNotation::ObjectStart, ""}, {EJsonNotation::ArrayStart, "a"}, {EJsonNotation::Number, ""},
	    {EJsonNotation::String, ""},      {EJsonNotation::ArrayEnd, ""},    {EJsonNotation::Boolean, "b"},
	    {EJsonNotation::ObjectEnd, ""},
	};
	for (const FToken& Token : Expected)
	{
		EJsonNotation Notation;
		ASSERT_TRUE(Reader->ReadNext(Notation));
		EXPECT_EQ(Notation, Token.Notation);
		// The identifier is not checked at closing tokens, so the empty strings in their rows are
		// fillers and promise nothing.
		if (Notation != EJsonNotation::ObjectEnd && Notation != EJsonNotation::ArrayEnd)
		{
			EXPECT_EQ(Utf8(Reader->GetIdentifier()), Token.Identifier);
		}
	}
	EJsonNotation Notation;
	// ReadNext returns false both at the end of the text and on an error; HasError tells the two
	// apart.
	EXPECT_FALSE(Reader->ReadNext(Notation)) << "the text is complete";
	EXPECT_FALSE(Reader->HasError());
}

// The first two reads give the array start and the number 1, and the third meets the x. The fourth
// must fail again rather than go on to the 2, so a caller that misses the first failure cannot
// pick up tokens from behind the error.
TEST(JsonReaderTest, EveryReadAfterAnErrorFails)
{
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(TEXT("[1,x,2]"));
	EJsonNotation Notation;
	EXPECT_TRUE(Reader->ReadNext(Notation));
	EXPECT_TRUE(Reader->ReadNext(Notation));
	EXPECT_FALSE(Reader->ReadNext(Notation));
	EXPECT_EQ(Notation, EJsonNotation::Error);
	EXPECT_FALSE(Reader->ReadNext(Notation));
	EXPECT_EQ(Notation, EJsonNotation::Error);
}

// Text is the bare number; the test puts it in an array, because a number is not accepted at the
// top level.
struct FNumberCase
{
	const char* Name;
	const char* Text;
	double Expected;
};

class NumberValue : public testing::TestWithParam<FNumberCase>
{
};

TEST_P(NumberValue, IsTheNearestDouble)
{
	const TSharedPtr<FJsonValue> Array = ReadValue(FString(u"[") + FromUtf8(GetParam().Text) + TEXT("]"));
	ASSERT_TRUE(Array.IsValid());
	ASSERT_EQ(Array->AsArray().Num(), 1);
	const TSharedPtr<FJsonValue>& Number = Array->AsArray()[0];
	ASSERT_EQ(Number->Type, EJson::Number);
	const double Actual = Number->AsNumber();
	// The comparison is exact, without a tolerance, because the reader has to give the nearest
	// double. Since -0.0 equals 0.0, the sign needs the separate signbit check below.
	EXPECT_EQ(Actual, GetParam().Expected);
	EXPECT_EQ(std::signbit(Actual), std::signbit(GetParam().Expected)) << "the sign of a zero is kept";
}

// Numbers out of range are not errors: they become infinity or zero and keep their sign.
// HalfwayRoundsToEven uses 2^53 + 1, which lies exactly between the doubles 2^53 and 2^53 + 2 and
// goes to the one with the even significand, 2^53. The exponent in HugeExponent does not fit a
// 64-bit integer, so an implementation that accumulates exponent digits has to guard against
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Reader, NumberValue,
    testing::Values(
        FNumberCase{"Zero", "0", 0.0}, FNumberCase{"NegativeZero", "-0", -0.0}, FNumberCase{"OneTenth", "0.1", 0.1},
        FNumberCase{"Exponent", "1e3", 1000.0}, FNumberCase{"UpperCaseExponentWithSign", "25E-1", 2.5},
        FNumberCase{"BeyondIntegerPrecision", "12345678901234567890", 12345678901234567890.0},
        FNumberCase{"HalfwayRoundsToEven", "9007199254740993", 9007199254740992.0},
        FNumberCase{"SmallestDenormal", "5e-324", 5e-324},
        FNumberCase{"LargestDouble", "1.7976931348623157e308", 1.7976931348623157e308},
        FNumberCase{"OverflowIsInfinity", "1e400", std::numeric_limits<double>::infinity()},
        FNumberCase{"NegativeOverflowIsNegativeInfinity", "-1e400", -std::numeric_limits<double>::infinity()},
        FNumberCase{"UnderflowIsZero", "1e-400", 0.0}, FNumberCase{"NegativeUnderflowIsNegativeZero", "-1e-400", -0.0},
        FNumberCase{"HugeExponent", "1e99999999999999999999", std::numeric_limits<double>::infinity()}),
    [](const testing::TestParamInfo<FNumberCase>& Info) { return std::string(Info.param.Name); });

TEST(JsonReaderTest, NumberWithThousandsOfDigitsIsRoundedCorrectly)
{
	// 0.1 written with 5000 significant digits: the exact decimal expansion of the double nearest 0.1
	// is longer than that, so this text lies just below it and must still round to 0.1.
	std::string Text = "[0.1";
	Text.append(5000, '0');
	Text += "]";
	const TSharedPtr<FJsonValue> Array = ReadValue(FromUtf8(Text));
	ASSERT_TRUE(Array.IsValid());
	EXPECT_EQ(Array->AsArray()[0]->AsNumber(), 0.1);

	// A 1 followed by 400 zeros is 1e400, above the largest double of about 1.8e308, so a number
	// must reach infinity through its digits alone, without an exponent.
	std::string Huge = "[1";
	Huge.append(400, '0');
	Huge += "]";
	const TSharedPtr<FJsonValue> HugeArray = ReadValue(FromUtf8(Huge));
	ASSERT_TRUE(HugeArray.IsValid());
	EXPECT_EQ(HugeArray->AsArray()[0]->AsNumber(), std::numeric_limits<double>::infinity());
}

TEST(JsonReaderTest, StringsAreDecodedToUtf16CodeUnits)
{
	// The backslashes are doubled for C++, so the reader sees the JSON escapes themselves. The raw
	// member holds four UTF-8 bytes that become the same surrogate pair as the escaped one. In the
	// invalid member, 0xC3 announces a second byte but z cannot be one, so the bad byte turns into
	// a question mark and z is kept.
	const TSharedPtr<FJsonObject> Object = ReadObject(
	    FromUtf8("{\"escapes\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"bmp\":\"\\u00e8\\u20AC\",\"pair\":\"\\uD83D\\uDE00\","
	             "\"lone\":\"\\uDC00x\",\"raw\":\"\xF0\x9F\x98\x80\",\"invalid\":\"a\xC3z\"}"));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->TryGetField(TEXT("escapes"))->AsString().GetStdString(), u"\"\\/\b\f\n\r\t");
	EXPECT_EQ(Object->TryGetField(TEXT("bmp"))->AsString().GetStdString(), u"\u00E8\u20AC");
	EXPECT_EQ(Object->TryGetField(TEXT("pair"))->AsString().GetStdString(), u"\U0001F600");
	// C++ does not allow a surrogate as a universal character name in a literal, so the expected
	// text is spelled out as code units with its own terminating zero.
	const char16_t Lone[] = {0xDC00, u'x', 0};
	EXPECT_EQ(Object->TryGetField(TEXT("lone"))->AsString().GetStdString(), Lone)
	    << "a \\u escape gives exactly one code unit, paired or not";
	EXPECT_EQ(Object->TryGetField(TEXT("raw"))->AsString().GetStdString(), u"\U0001F600");
	EXPECT_EQ(Object->TryGetField(TEXT("invalid"))->AsString().GetStdString(), u"a?z");
}

TEST(JsonReaderTest, ControlAndZeroCharactersInsideStringsAreKept)
{
	const char Text[] = "{\"a\":\"x\0y\x01\n\",\"\0\":1}";
	// Subtracting 1 from sizeof drops the terminator the compiler adds while keeping the zeros
	// inside the text; strlen would stop at the first of them.
	const TSharedPtr<FJsonObject> Object = ReadObject(FromUtf8(std::string(Text, sizeof(Text) - 1)));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->TryGetField(TEXT("a"))->AsString().GetStdString(), std::u16string(u"x\0y\x01\n", 5));
	// The view is given its length because a name made from the pointer alone would be empty.
	EXPECT_TRUE(Object->HasField(FString(std::u16string_view(u"\0", 1)))) << "a name may hold a zero character";
}

// The escapes spell Result and A. The second is looked up as a, so decoding has to take place
// before names are compared without regard to case.
TEST(JsonReaderTest, MemberNamesAreDecodedLikeStrings)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT(R"({"R\u0065sult":1,"\u0041":2})"));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TRUE(Object->HasField(TEXT("Result")));
	EXPECT_TRUE(Object->HasField(TEXT("a")));
}

TEST(JsonReaderTest, LaterDuplicateMemberReplacesEarlierIgnoringAsciiCase)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT(R"({"Result":"first","x":0,"RESULT":"second"})"));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->Num(), 2);
	EXPECT_EQ(Utf8(Object->TryGetField(TEXT("result"))->AsString()), "second");
	// The replaced member is still the first one in iteration, ahead of x, so overwriting keeps
	// the position and changes both key and value.
	EXPECT_EQ(Utf8(Object->begin()->Key), "RESULT") << "the later spelling replaces the earlier one";
}

TEST(JsonReaderTest, LiteralsInAnyCaseAreBooleansAndNull)
{
	const TSharedPtr<FJsonValue> Array = ReadValue(TEXT("[TRUE,fAlSe,NuLl]"));
	ASSERT_TRUE(Array.IsValid());
	const TArray<TSharedPtr<FJsonValue>>& Elements = Array->AsArray();
	ASSERT_EQ(Elements.Num(), 3);
	EXPECT_EQ(Elements[0]->Type, EJson::Boolean);
	EXPECT_TRUE(Elements[0]->AsBool());
	EXPECT_EQ(Elements[1]->Type, EJson::Boolean);
	EXPECT_FALSE(Elements[1]->AsBool());
	EXPECT_EQ(Elements[2]->Type, EJson::Null);
}

TEST(JsonReaderTest, TrailingCommaAddsNoElement)
{
	const TSharedPtr<FJsonValue> Array = ReadValue(TEXT("[1,2,]"));
	ASSERT_TRUE(Array.IsValid());
	EXPECT_EQ(Array->AsArray().Num(), 2);
}

TEST(JsonReaderTest, ReaderFromViewReadsInPlace)
{
	// Text is a named variable so that the characters behind the view stay alive until the read is
	// done.
	const FString Text = TEXT(R"({"a":"b"})");
	TSharedPtr<FJsonObject> Object;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromView(Text.View()), Object));
	EXPECT_EQ(Utf8(Object->TryGetField(TEXT("a"))->AsString()), "b");
}

// Large enough that code using one call frame per nesting level would be likely to exhaust an
// ordinary thread stack. Reading, skipping and freeing therefore have to work without recursion.
constexpr int32 DeepNesting = 100000;

TEST(JsonReaderTest, HundredThousandNestedArraysAreReadAndFreed)
{
	const FString Text = FString(std::u16string(DeepNesting, u'[')) + FString(std::u16string(DeepNesting, u']'));
	TSharedPtr<FJsonValue> Value = ReadValue(Text);
	ASSERT_TRUE(Value.IsValid());
	int32 Depth = 0;
	// Walks down in a loop for the same reason. The innermost array is empty and sets Level to
	// null, but Depth still goes up for it, so the text [[]] would give 2.
	for (const FJsonValue* Level = Value.Get(); Level && Level->Type == EJson::Array; ++Depth)
	{
		Level = Level->AsArray().IsEmpty() ? nullptr : Level->AsArray()[0].Get();
	}
	EXPECT_EQ(Depth, DeepNesting);
	Value.Reset(); // freeing must not recurse either
}

TEST(JsonReaderTest, HundredThousandNestedObjectsInsideAnObjectAreRead)
{
	std::u16string Text = u"{\"Result\":\"OK\",\"deep\":";
	// Each round opens an object and an array inside it, so the containers nest twice as deep as
	// DeepNesting and alternate in kind.
	for (int32 Level = 0; Level < DeepNesting; ++Level)
	{
		Text += u"{\"a\":[";
	}
	for (int32 Level = 0; Level < DeepNesting; ++Level)
	{
		Text += u"]}";
	}
	Text += u"}";
	TSharedPtr<FJsonObject> Object = ReadObject(FString(Text));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Utf8(Object->TryGetField(TEXT("Result"))->AsString()), "OK");
	Object.Reset();
}

// When the text ends early, the partly built tree has to be released without recursion as well.
// The first text stops inside open arrays, the second right after a colon where a value is due.
TEST(JsonReaderTest, UnclosedDeepNestingFailsCleanly)
{
	EXPECT_FALSE(ReadValue(FString(std::u16string(DeepNesting, u'['))).IsValid());
	std::u16string Text;
	for (int32 Level = 0; Level < DeepNesting; ++Level)
	{
		Text += u"{\"a\":";
	}
	EXPECT_FALSE(ReadValue(FString(Text)).IsValid());
}

TEST(JsonReaderTest, LongStringsAreReadWhole)
{
	// This is 4,194,304 characters. The escape appended after them takes two characters in the
	// text but decodes to one, hence the expected length of Length + 1, and it keeps the string
	// from being a plain copy of its source.
	const int32 Length = 4 << 20;
	std::u16string Text = u"{\"long\":\"";
	Text.append(static_cast<size_t>(Length), u'x');
	Text += u"\\n\"}";
	const TSharedPtr<FJsonObject> Object = ReadObject(FString(Text));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->TryGetField(TEXT("long"))->AsString().Len(), Length + 1);
}

/** Keeps members named "keep" and the first element of arrays, at every level. */
class FKeepFilter final : public IJsonReadFilter
{
public:
	// The returned filter decides what is kept inside the member's value, and null leaves the
	// member out with everything in it. Returning this applies the same rule at every depth.
	// Unlike lookup in FJsonObject, the comparison here is case-sensitive.
	const IJsonReadFilter* FilterMember(std::u16string_view Name) const override
	{
		return Name == u"keep" ? this : nullptr;
	}
	const IJsonReadFilter* FilterElement(int32 Index) const override { return Index == 0 ? this : nullptr; }
};

TSharedPtr<FJsonObject> ReadFiltered(const std::u16string& Text)
{
	// The filter lives on this function's stack, which is enough because Deserialize finishes
	// before the function returns.
	const FKeepFilter Filter;
	TSharedPtr<FJsonObject> Object;
	return FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(Text)), Object, Filter) ? Object : nullptr;
}

TEST(JsonReadFilterTest, KeepsOnlyWhatTheFilterChooses)
{
	// Element 0 of the outer keep survives and is filtered in turn, leaving its keep of 2 without
	// the 3; element 1, the 4, goes. The keep inside drop is lost too, because a filter is not
	// consulted below a member that was left out.
	const TSharedPtr<FJsonObject> Object =
	    ReadFiltered(u"{\"keep\":[{\"keep\":2,\"drop\":3},4],\"drop\":{\"keep\":[[[]]]},\"other\":\"x\"}");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->Num(), 1);
	const TArray<TSharedPtr<FJsonValue>>& Kept = Object->TryGetField(TEXT("keep"))->AsArray();
	ASSERT_EQ(Kept.Num(), 1) << "only the first element is kept";
	const TSharedPtr<FJsonObject>& Inner = Kept[0]->AsObject();
	ASSERT_TRUE(Inner.IsValid());
	EXPECT_EQ(Inner->Num(), 1);
	EXPECT_EQ(Inner->TryGetField(TEXT("keep"))->AsNumber(), 2.0);
}

// Leaving a value out saves building it, not checking it. The bad texts hide a leading zero, an
// unknown escape, an object's trailing comma, an unterminated string and a missing bracket in
// parts the filter drops, and the last one has a stray character after the top-level object.
TEST(JsonReadFilterTest, LeftOutValuesAreStillChecked)
{
	for (const std::u16string Text :
	     {u"{\"keep\":1,\"drop\":[01]}", u"{\"keep\":1,\"drop\":\"\\q\"}", u"{\"keep\":1,\"drop\":{\"a\":1,}}",
	      u"{\"keep\":[1,2,\"x]}", u"{\"drop\":[[[[]]]}", u"{\"keep\":1}x"})
	{
		EXPECT_FALSE(ReadFiltered(Text).IsValid()) << Utf8(FString(Text));
	}
	EXPECT_TRUE(ReadFiltered(u"{\"keep\":1,\"drop\":[1,2,]}").IsValid()) << "the array leniency holds there too";
}

TEST(JsonReadFilterTest, DeepNestingInALeftOutMemberIsChecked)
{
	std::u16string Text = u"{\"keep\":true,\"drop\":";
	Text.append(static_cast<size_t>(DeepNesting), u'[');
	Text.append(static_cast<size_t>(DeepNesting), u']');
	Text += u"}";
	const TSharedPtr<FJsonObject> Object = ReadFiltered(Text);
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->Num(), 1);
	// The first pop removes the closing brace and the second one bracket; the brace is then put
	// back, so the arrays are the only thing left unbalanced.
	Text.pop_back();
	Text.pop_back();
	EXPECT_FALSE(ReadFiltered(Text + u"}").IsValid()) << "one bracket short";
}

TEST(JsonObjectTest, LookupIgnoresAsciiCaseOnly)
{
	FJsonObject Object;
	Object.SetField(FString(TEXT("Message")), MakeShared<FJsonValueString>(FString(TEXT("hi"))));
	Object.SetField(FString(u"\u00C8cole"), MakeShared<FJsonValueNumber>(1.0));
	EXPECT_TRUE(Object.HasField(TEXT("MESSAGE")));
	EXPECT_TRUE(Object.HasField(TEXT("message")));
	EXPECT_FALSE(Object.HasField(TEXT("Messages"))) << "names of different lengths never match";
	EXPECT_FALSE(Object.HasField(TEXT("Messag")));
	// The first letter is the same code unit in both names and the rest differs in ASCII case
	// only, so this matches. The next check changes the first letter to its lower-case form, which
	// does not.
	EXPECT_TRUE(Object.HasField(FString(u"\u00C8COLE")));
	EXPECT_FALSE(Object.HasField(FString(u"\u00E8cole"))) << "letters outside ASCII must be identical";
}

TEST(JsonObjectTest, ManyMembersStayUniqueAndFindable)
{
	FJsonObject Object;
	const int32 Count = 5000;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Object.SetField(FString::Printf(TEXT("Member%d"), Index), MakeShared<FJsonValueNumber>(Index));
	}
	// Writes every even member again under an upper-case name with a negated value. These must
	// replace and not add, so the count stays at 5000 and, for example, member4 gives -4 while
	// member5 still gives 5.
	for (int32 Index = 0; Index < Count; Index += 2)
	{
		Object.SetField(FString::Printf(TEXT("MEMBER%d"), Index), MakeShared<FJsonValueNumber>(-Index));
	}
	EXPECT_EQ(Object.Num(), Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(FString::Printf(TEXT("member%d"), Index));
		ASSERT_TRUE(Value.IsValid()) << Index;
		EXPECT_EQ(Value->AsNumber(), Index % 2 == 0 ? -Index : Index);
	}
	// The indices end at 4999, so this name is the first one never stored.
	EXPECT_FALSE(Object.HasField(TEXT("Member5000")));
}

TEST(JsonValueTest, TextOfScalars)
{
	EXPECT_EQ(Utf8(FJsonValueNumber(2.5).AsString()), "2.5");
	EXPECT_EQ(Utf8(FJsonValueNumber(5.0).AsString()), "5");
	EXPECT_EQ(Utf8(FJsonValueBoolean(true).AsString()), "true");
	EXPECT_EQ(Utf8(FJsonValueBoolean(false).AsString()), "false");
	// Starts with a known text to show that a failed TryGetString leaves the caller's string
	// alone.
	FString Untouched = TEXT("kept");
	EXPECT_FALSE(FJsonValueNull().TryGetString(Untouched));
	EXPECT_EQ(Utf8(Untouched), "kept");
	EXPECT_TRUE(FJsonValueNull().AsArray().IsEmpty()) << "a value of another kind gives an empty array";
	EXPECT_FALSE(FJsonValueString(FString(TEXT("x"))).AsObject().IsValid());
}
} // namespace
