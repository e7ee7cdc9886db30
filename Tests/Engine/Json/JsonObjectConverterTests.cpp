/*
 * Checks how a JSON body fills a reflected record, which fields change and what is reported on
 * failure. Most tests set the text fields to sentinels, run the converter and compare a printed
 * form of the record with the expected one, so an unwanted change shows as well as a missing one.
 * The table cases go on to repeat the fill through a complete JSON tree, which must give the same
 * outcome. Everything relies on the struct objects that the environment registers before the first
 * test. The last tests call the converter directly for flags, strict mode, single properties and
 * extreme input.
 */
#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "JsonObjectConverter.h"
#include "Printers.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "webservice/WebServiceTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** The records' struct objects exist once engine start-up has registered the compiled-in types. */
class FReflectedTypesEnvironment : public testing::Environment
{
public:
	void SetUp() override
	{
		// Registers the types only if nothing else in the process has done so by now.
		if (!AreCompiledInTypesRegistered())
		{
			ProcessNewlyLoadedUObjects();
		}
	}
};

// Runs during static initialisation, before GoogleTest starts the tests. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
testing::Environment* const ReflectedTypes = testing::AddGlobalTestEnvironment(new FReflectedTypesEnvironment);

// Passes the length along, so a zero byte inside a body doesn't end the text early.
FString FromUtf8(const std::string& Bytes)
{
	return UTF8ToFString(Bytes.data(), Bytes.size());
}

/** Sets every text field, nested ones too, to "<path>", so that any change shows. */
void FillWithSentinels(const UStruct* Struct, void* Record, const FString& Prefix = FString())
{
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		// The address of the field inside Record. For a nested struct it is also the start of that
		// struct, so it serves as the Record of the recursive call.
		void* Value = Property->ContainerPtrToValuePtr<void>(Record);
		const FString Path = Prefix + Property->GetName();
		if (const FStructProperty* Nested = CastField<FStructProperty>(Property))
		{
			// The dot goes into the prefix, so the field Id inside Content gets the value
			// "<Content.Id>" and cannot be confused with a field of the same name one level up.
			FillWithSentinels(Nested->Struct, Value, Path + TEXT("."));
		}
		else if (CastField<FStrProperty>(Property))
		{
			*static_cast<FString*>(Value) = TEXT("<") + Path + TEXT(">");
		}
	}
}

/** One line per text field, "Path=Value", non-printable code units escaped. */
std::string Describe(const UStruct* Struct, const void* Record, const std::string& Prefix = std::string())
{
	std::string Out;
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		const void* Value = Property->ContainerPtrToValuePtr<void>(Record);
		const std::string Path = Prefix + Utf8(Property->GetName());
		// A nested struct prints no line of its own, only the lines of its fields with the longer
		// path.
		if (const FStructProperty* Nested = CastField<FStructProperty>(Property))
		{
			Out += Describe(Nested->Struct, Value, Path + ".");
			continue;
		}
		Out += Path + "=";
		// Whatever is not a struct is read as an FString here without a check, so the records
		// passed in may hold nothing but text fields and structs of them. FillWithSentinels skips
		// other kinds, but this cast would misread them.
		for (const TCHAR Ch : *static_cast<const FString*>(Value))
		{
			if (Ch < 0x20 || Ch >= 0x7F)
			{
				// Backslash, u, four hex digits and the closing zero take 7 bytes; a 16-bit code
				// unit needs no more than four digits.
				char Escaped[8];
				std::snprintf(Escaped, sizeof(Escaped), "\\u%04X", static_cast<unsigned>(Ch));
				Out += Escaped;
			}
			else
			{
				Out += static_cast<char>(Ch);
			}
		}
		Out += "\n";
	}
	return Out;
}

// Walks a dotted path one step per call. "Content.Id" is split into Content and Id, and the second
// call then sets Id inside the nested struct.
void SetFieldByPath(const UStruct* Struct, void* Record, const FString& Path, const FString& NewValue)
{
	// Preset to the whole path, because a path without a dot is not split and the name is still
	// looked up through Head.
	FString Head = Path;
	FString Rest;
	const bool bNested = Path.Split(TEXT("."), &Head, &Rest);
	// FNAME_Find looks a name up without creating it, so a misspelt path in a table ends in the
	// assertion below.
	FProperty* Property = Struct->FindPropertyByName(FName(Head, FNAME_Find));
	// A failed assertion returns from this helper only; the calling test runs on but is already
	// marked as failed.
	ASSERT_NE(Property, nullptr) << "no field " << Utf8(Head);
	void* Value = Property->ContainerPtrToValuePtr<void>(Record);
	if (bNested)
	{
		// Assumes that the part before the dot names a struct field; the cast gives null for
		// another kind.
		SetFieldByPath(CastField<FStructProperty>(Property)->Struct, Value, Rest, NewValue);
	}
	else
	{
		*static_cast<FString*>(Value) = NewValue;
	}
}

// One expected difference from the sentinel record. The value is UTF-16 so that it can hold zero
// characters and surrogate pairs.
struct FFieldChange
{
	const char* Path;
	std::u16string Value;
};

// One body with its expected outcome. Fields that are not listed in Changes must still hold their
// sentinel, so a field that ends up empty has to be listed with an empty value.
struct FFillCase
{
	const char* Name;
	std::string Body;
	// The expected return value. False does not mean that nothing was written: fields that could
	// be converted are still expected in Changes.
	bool bFilledWhole;
	std::vector<FFieldChange> Changes;
};

// GoogleTest builds test names from this, so the names within one table must be unique and made of
// letters and digits.
std::string FillCaseName(const testing::TestParamInfo<FFillCase>& Info)
{
	return Info.param.Name;
}

/** The same fill through a whole tree of the body, nothing filtered out while reading. */
template <typename RecordType>
bool FillFromWholeTree(const FString& Body, RecordType& Record, bool bStrictMode)
{
	TSharedPtr<FJsonObject> Object;
	// The order matters: ToSharedRef needs a valid pointer, and after a failed read the right-hand
	// side is not evaluated.
	return FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Object) &&
	       FJsonObjectConverter::JsonObjectToUStruct(Object.ToSharedRef(), &Record, 0, 0, bStrictMode);
}

/** Decoding a body keeps in the tree only what the fields look at; that must not change any outcome. */
template <typename RecordType>
void ExpectSameAsWholeTree(const FString& Body)
{
	const UScriptStruct* Struct = RecordType::StaticStruct();
	for (const bool bStrictMode : {false, true})
	{
		RecordType Decoded;
		FillWithSentinels(Struct, &Decoded);
		// Copied before either fill runs, so both start from the same sentinels and a difference
		// can come only from the way the body was read.
		RecordType FromTree = Decoded;
		const bool bDecoded = FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Decoded, 0, 0, bStrictMode);
		// Compares the results with each other, not with a fixed value, so this works for readable
		// and unreadable bodies alike.
		EXPECT_EQ(bDecoded, FillFromWholeTree(Body, FromTree, bStrictMode)) << "strict: " << bStrictMode;
		EXPECT_EQ(Describe(Struct, &Decoded), Describe(Struct, &FromTree)) << "strict: " << bStrictMode;
	}
}

/** Fills a sentinel record from the body and compares it with the sentinel record plus the expected changes. */
template <typename RecordType>
void ExpectFill(const FFillCase& Case)
{
	// Builds the expected record from the sentinels and the listed changes. For the body
	// {"Content":{"id":"42"}} only Content.Id becomes 42, and Result must still read "<Result>".
	const UScriptStruct* Struct = RecordType::StaticStruct();
	RecordType Record;
	FillWithSentinels(Struct, &Record);
	RecordType Expected = Record;
	for (const FFieldChange& Change : Case.Changes)
	{
		SetFieldByPath(Struct, &Expected, FString(Change.Path), FString(Change.Value));
	}
	FString FailReason;
	const bool bResult =
	    FJsonObjectConverter::JsonObjectStringToUStruct(FromUtf8(Case.Body), &Record, 0, 0, false, &FailReason);
	EXPECT_EQ(bResult, Case.bFilledWhole) << Utf8(FailReason);
	// Checked after a failed fill too, since a partial fill has to touch exactly the listed
	// fields.
	EXPECT_EQ(Describe(Struct, &Record), Describe(Struct, &Expected));
	// The same body again through the full tree, this time in strict mode as well, where only
	// agreement between the two ways is required.
	ExpectSameAsWholeTree<RecordType>(FromUtf8(Case.Body));
}

// A fixture class per record type gives each its own table, while the case type and the checking
// code are shared.
class GenericResponseFill : public testing::TestWithParam<FFillCase>
{
};

// A field inside Content follows the same text rules as one at the top. Content itself takes an
// object, the first object of an array, or a string in struct text form such as (Id="7"). A
// number, a boolean or an array starting with null makes the fill fail, yet Result and Message are
// filled wherever they stand in the body.
TEST_P(GenericResponseFill, ChangesExactlyTheseFields)
{
	ExpectFill<FGenericResponse>(GetParam());
}

// Used as a table row and again by the test that fills from a tree. The line breaks inside the raw
// string are plain whitespace between JSON tokens.
const std::string FullLoginReply = R"({"Result":"1","Message":"Login ok","Content":{"Id":"0042","Name":"Ada",
	"Cognome":"Rossi","Username":"ada.r","Email":"ada@example.org","IdDocente":"7","DocenteNome":"Maria",
	"DocenteCognome":"Bianchi","DocenteScuola":"Scuola Verdi","DocenteTipologiaScuola":"Primaria",
	"DocenteIdTipologiaScuola":"2","DocenteLocalitaIstitutoScolastico":"Torino"}})";

// Null and an empty array leave a text field alone, while an object empties it and an array gives
// its first element. Among members whose names differ only in letter case the last one decides
// alone: after "x" and then null, Result keeps its sentinel and does not become x. Two Content
// objects are not merged either. Bodies containing a parenthesis followed by a quote need the
// longer raw string delimiter, and the one with a raw zero byte gives its length of 17, because a
// plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Mapping, GenericResponseFill,
    testing::Values(
        FFillCase{"FullLoginReply",
                  FullLoginReply,
                  true,
                  {{"Result", u"1"},
                   {"Message", u"Login ok"},
                   {"Content.Id", u"0042"},
                   {"Content.Name", u"Ada"},
                   {"Content.Cognome", u"Rossi"},
                   {"Content.Username", u"ada.r"},
                   {"Content.Email", u"ada@example.org"},
                   {"Content.IdDocente", u"7"},
                   {"Content.DocenteNome", u"Maria"},
                   {"Content.DocenteCognome", u"Bianchi"},
                   {"Content.DocenteScuola", u"Scuola Verdi"},
                   {"Content.DocenteTipologiaScuola", u"Primaria"},
                   {"Content.DocenteIdTipologiaScuola", u"2"},
                   {"Content.DocenteLocalitaIstitutoScolastico", u"Torino"}}},
        FFillCase{"NamesInOtherLetterCase",
                  R"({"result":"OK","MESSAGE":"hi"})",
                  true,
                  {{"Result", u"OK"}, {"Message", u"hi"}}},
        FFillCase{"EmptyObjectChangesNothing", "{}", true, {}},
        FFillCase{"WhitespaceAroundTheObject", " \r\n\t{\"Result\":\"ok\"}\n\t ", true, {{"Result", u"ok"}}},
        FFillCase{
            "TrueInAnyCase", R"({"Result":TRUE,"Message":tRuE})", true, {{"Result", u"true"}, {"Message", u"true"}}},
        FFillCase{"FalseInAnyCase",
                  R"({"Result":false,"Message":FALSE})",
                  true,
                  {{"Result", u"false"}, {"Message", u"false"}}},
        FFillCase{"NullKeepsTheField", R"({"Result":null,"Message":"m"})", true, {{"Message", u"m"}}},
        FFillCase{"NullInAnyCaseKeepsTheField", R"({"Result":NULL,"Message":Null})", true, {}},
        FFillCase{"ObjectEmptiesATextField", R"({"Result":{"a":"b"}})", true, {{"Result", u""}}},
        FFillCase{"EmptyObjectEmptiesATextField", R"({"Result":{}})", true, {{"Result", u""}}},
        FFillCase{"ArrayGivesItsFirstString", R"({"Message":["first","second"]})", true, {{"Message", u"first"}}},
        FFillCase{"EmptyArrayKeepsTheField", R"({"Message":[]})", true, {}},
        FFillCase{"ArrayWithNullFirstGivesEmpty", R"({"Message":[null,"x"]})", true, {{"Message", u""}}},
        FFillCase{"ArrayWithObjectFirstGivesEmpty", R"({"Message":[{"a":1}]})", true, {{"Message", u""}}},
        FFillCase{"ArrayWithArrayFirstGivesEmpty", R"({"Message":[["x"]]})", true, {{"Message", u""}}},
        FFillCase{"ArrayWithNumberFirst", R"({"Message":[2.50,"x"]})", true, {{"Message", u"2.5"}}},
        FFillCase{"ArrayWithBooleanFirst", R"({"Message":[FALSE]})", true, {{"Message", u"false"}}},
        FFillCase{"ArrayWithTrailingComma", R"({"Message":["a",],"x":[1,2,]})", true, {{"Message", u"a"}}},
        FFillCase{"ContentWithOnlyId", R"({"Content":{"id":"42"}})", true, {{"Content.Id", u"42"}}},
        FFillCase{"ContentEmptyObjectChangesNothing", R"({"Content":{}})", true, {}},
        FFillCase{"ContentNullChangesNothing", R"({"Content":null})", true, {}},
        FFillCase{"ContentEmptyArrayChangesNothing", R"({"Content":[]})", true, {}},
        FFillCase{"ContentArrayWithObjectFirst",
                  R"({"Content":[{"Name":"Ada"},{"Name":"Bob"}]})",
                  true,
                  {{"Content.Name", u"Ada"}}},
        FFillCase{
            "ContentNestedNullKeepsTheField", R"({"Content":{"Id":null,"Name":"x"}})", true, {{"Content.Name", u"x"}}},
        FFillCase{"ContentNestedValuesByTheTextRules",
                  R"({"Content":{"Email":{},"IdDocente":17,"DocenteNome":true,"Cognome":["R","S"]}})",
                  true,
                  {{"Content.Email", u""},
                   {"Content.IdDocente", u"17"},
                   {"Content.DocenteNome", u"true"},
                   {"Content.Cognome", u"R"}}},
        FFillCase{"ContentNumberFails",
                  R"({"Result":"r","Message":"m","Content":5})",
                  false,
                  {{"Result", u"r"}, {"Message", u"m"}}},
        FFillCase{"ContentTrueFails",
                  R"({"Result":"r","Message":"m","Content":true})",
                  false,
                  {{"Result", u"r"}, {"Message", u"m"}}},
        FFillCase{"ContentFalseFails",
                  R"({"Result":"r","Message":"m","Content":false})",
                  false,
                  {{"Result", u"r"}, {"Message", u"m"}}},
        FFillCase{"ContentArrayWithNullFirstFails",
                  R"({"Result":"r","Message":"m","Content":[null,{"Id":"1"}]})",
                  false,
                  {{"Result", u"r"}, {"Message", u"m"}}},
        FFillCase{"ContentArrayWithNumberFirstFails", R"({"Result":"r","Content":[1]})", false, {{"Result", u"r"}}},
        FFillCase{
            "ContentArrayWithArrayFirstFails", R"({"Result":"r","Content":[[{"Id":"1"}]]})", false, {{"Result", u"r"}}},
        FFillCase{"ContentFailsWhereverItStandsInTheText",
                  R"({"Content":true,"Message":"m","Result":"r"})",
                  false,
                  {{"Result", u"r"}, {"Message", u"m"}}},
        FFillCase{"ContentStringIsImportedAsStructText",
                  R"~({"Content":"(Id=\"7\",Name=\"Ada\")"})~",
                  true,
                  {{"Content.Id", u"7"}, {"Content.Name", u"Ada"}}},
        FFillCase{"ContentArrayWithStringFirstIsImported",
                  R"~({"Content":["(Cognome=\"Rossi\")",5]})~",
                  true,
                  {{"Content.Cognome", u"Rossi"}}},
        FFillCase{
            "ContentStringNotStructTextFails", R"({"Result":"r","Content":"plain words"})", false, {{"Result", u"r"}}},
        FFillCase{"ContentEmptyStringFails", R"({"Result":"r","Content":""})", false, {{"Result", u"r"}}},
        FFillCase{"ContentStructTextStopsAtAnUnknownField",
                  R"~({"Content":"(Id=\"7\",Nope=\"1\",Name=\"x\")"})~",
                  false,
                  {{"Content.Id", u"7"}}},
        FFillCase{"LaterDuplicateWins",
                  R"({"Result":"first","result":"second","RESULT":"third"})",
                  true,
                  {{"Result", u"third"}}},
        FFillCase{"LaterDuplicateOfAnotherKindWins",
                  R"({"Content":{"Id":"1"},"content":5,"Result":"r"})",
                  false,
                  {{"Result", u"r"}}},
        FFillCase{"LaterObjectReplacesAnEarlierFailure",
                  R"({"Content":5,"CONTENT":{"Name":"n"}})",
                  true,
                  {{"Content.Name", u"n"}}},
        FFillCase{"LaterDuplicateObjectsDoNotMerge",
                  R"({"Content":{"Id":"1"},"Content":{"Name":"n"}})",
                  true,
                  {{"Content.Name", u"n"}}},
        FFillCase{"LaterEmptyArrayLeavesTheField", R"({"Message":"a","message":[]})", true, {}},
        FFillCase{"LaterNullLeavesTheField", R"({"Result":"x","result":null})", true, {}},
        FFillCase{"NestedDuplicateWins", R"({"Content":{"Id":"1","ID":"2"}})", true, {{"Content.Id", u"2"}}},
        FFillCase{"ArraysOfManyElementsGiveTheFirst",
                  R"({"Message":["a","b","c","d"],"Content":[{"Id":"1"},{"Id":"2"},3,[4]]})",
                  true,
                  {{"Message", u"a"}, {"Content.Id", u"1"}}},
        FFillCase{"UnknownMembersChangeNothing",
                  R"({"Unknown":1,"Other":{"Result":"x"},"List":[1,2],"Id":"9","Name":"n","Resultx":"y"})",
                  true,
                  {}},
        FFillCase{"NamesOfOtherLengthDoNotMatch", R"({"Results":"x","Resul":"y","Result ":"z"})", true, {}},
        FFillCase{"NonAsciiLettersDoNotFold", R"({"R\u00e9sult":"x","R\u00c9SULT":"y"})", true, {}},
        FFillCase{"EscapedNameMatches",
                  R"({"R\u0065sult":"x","\u004d\u0045SSAGE":"y"})",
                  true,
                  {{"Result", u"x"}, {"Message", u"y"}}},
        FFillCase{"EveryEscape", R"({"Message":"\"\\\/\b\f\n\r\t"})", true, {{"Message", u"\"\\/\b\f\n\r\t"}}},
        FFillCase{"UnicodeEscape", R"({"Message":"caff\u00E8 \u20ac"})", true, {{"Message", u"caff\u00E8 \u20AC"}}},
        FFillCase{"EscapedSurrogatePair", R"({"Message":"\uD83D\uDE00"})", true, {{"Message", u"\U0001F600"}}},
        FFillCase{"RawCharacterBeyondBmp", "{\"Message\":\"\xF0\x9F\x98\x80\"}", true, {{"Message", u"\U0001F600"}}},
        FFillCase{"InvalidUtf8InsideAStringBecomesQuestionMark",
                  "{\"Message\":\"a\xFFz\xC3\"}",
                  true,
                  {{"Message", u"a?z?"}}},
        FFillCase{
            "RawControlCharactersAreKept", "{\"Message\":\"a\tb\x01\x1F\n\"}", true, {{"Message", u"a\tb\x01\x1F\n"}}},
        FFillCase{"RawZeroCharacterIsKept",
                  std::string("{\"Message\":\"a\0b\"}", 17),
                  true,
                  {{"Message", std::u16string(u"a\0b", 3)}}},
        FFillCase{
            "EscapedZeroCharacterIsKept", R"({"Message":"a\u0000b"})", true, {{"Message", std::u16string(u"a\0b", 3)}}},
        FFillCase{"TextIsKeptAsSent",
                  R"({"Content":{"Id":"007","Username":" -x+ ","Email":""}})",
                  true,
                  {{"Content.Id", u"007"}, {"Content.Username", u" -x+ "}, {"Content.Email", u""}}},
        FFillCase{"TopLevelNamesOfNestedFieldsAreIgnored", R"({"Id":"1","Email":"e"})", true, {}}),
    FillCaseName);

// Runs the second record type through the same checks, so the rules are shown not to depend on one
// struct's layout.
class SavegameResponseFill : public testing::TestWithParam<FFillCase>
{
};

TEST_P(SavegameResponseFill, ChangesExactlyTheseFields)
{
	ExpectFill<FOnlineSavegameResponse>(GetParam());
}

// The numeric-looking fields are text as well: the string "007" keeps its zeros, while the bare
// numbers 1.50, -0 and 1e3 arrive as 1.5, 0 and 1000. USERID and LASTLEVEL show that nested names
// match in other letter cases too.
INSTANTIATE_TEST_SUITE_P(
    Mapping, SavegameResponseFill,
    testing::Values(
        FFillCase{"FullReply",
                  R"({"Result":"1","Message":"ok","Content":{"Id":"3","userID":"42","currentLevel":"007",
                      "lastLevel":"2","totalScore":"1500","selectedCharacters":"a,b"}})",
                  true,
                  {{"Result", u"1"},
                   {"Message", u"ok"},
                   {"Content.Id", u"3"},
                   {"Content.userID", u"42"},
                   {"Content.currentLevel", u"007"},
                   {"Content.lastLevel", u"2"},
                   {"Content.totalScore", u"1500"},
                   {"Content.selectedCharacters", u"a,b"}}},
        FFillCase{"NumbersArraysAndLetterCase",
                  R"({"Content":{"USERID":42,"totalscore":1.50,"selectedCharacters":["a","b"],"CurrentLevel":-0,
                      "LASTLEVEL":1e3}})",
                  true,
                  {{"Content.userID", u"42"},
                   {"Content.totalScore", u"1.5"},
                   {"Content.selectedCharacters", u"a"},
                   {"Content.currentLevel", u"0"},
                   {"Content.lastLevel", u"1000"}}},
        FFillCase{"ContentWithOnlyId", R"({"Content":{"id":9}})", true, {{"Content.Id", u"9"}}},
        FFillCase{"ContentArrayWithObjectFirst",
                  R"({"Content":[{"totalScore":"10"}]})",
                  true,
                  {{"Content.totalScore", u"10"}}},
        FFillCase{"ContentFalseFails",
                  R"({"Result":"0","Message":"no save","Content":false})",
                  false,
                  {{"Result", u"0"}, {"Message", u"no save"}}},
        FFillCase{"ContentArrayWithNullFirstFails", R"({"Message":"m","Content":[null]})", false, {{"Message", u"m"}}},
        FFillCase{"ContentStringIsImported",
                  R"~({"Content":"(userID=\"5\",totalScore=\"99\")"})~",
                  true,
                  {{"Content.userID", u"5"}, {"Content.totalScore", u"99"}}}),
    FillCaseName);

// Number is pasted into the body as it stands, so it must be a valid JSON number; Text is what the
// field should hold afterwards.
struct FNumberTextCase
{
	const char* Name;
	const char* Number;
	const char* Text;
};

class NumberRule : public testing::TestWithParam<FNumberTextCase>
{
};

TEST_P(NumberRule, GivesThisText)
{
	FGenericResponse Record;
	// Puts the number in twice, directly and as an array element. For 2.50 the body is
	// {"Result":2.50,"Message":[2.50]}, and both fields must read 2.5.
	const std::string Body =
	    std::string(R"({"Result":)") + GetParam().Number + R"(,"Message":[)" + GetParam().Number + "]}";
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(FromUtf8(Body), &Record));
	EXPECT_EQ(Utf8(Record.Result), GetParam().Text);
	EXPECT_EQ(Utf8(Record.Message), GetParam().Text) << "the first element of an array follows the same rule";
}

// Numbers are written with up to six decimals and without trailing zeros: 0.1234567 gives
// 0.123457, and 1.5e-6 rounds up to 0.000002. A value that rounds to zero keeps its minus sign, so
// -1e-7 gives -0, but one that is zero once read, such as -0 or -1e-400, gives 0. Doubles near
// 12345678901234567890 lie 2048 apart, so the nearest one, ending in 7168, is printed.
INSTANTIATE_TEST_SUITE_P(
    Mapping, NumberRule,
    testing::Values(
        FNumberTextCase{"Integer", "5", "5"}, FNumberTextCase{"ZeroFraction", "5.0", "5"},
        FNumberTextCase{"TrailingZero", "2.50", "2.5"}, FNumberTextCase{"Exponent", "1e3", "1000"},
        FNumberTextCase{"Negative", "-7", "-7"}, FNumberTextCase{"RoundedToSixDigits", "0.1234567", "0.123457"},
        FNumberTextCase{"SmallRoundsUp", "1.5e-6", "0.000002"}, FNumberTextCase{"TinyIsZero", "1e-7", "0"},
        FNumberTextCase{"NegativeTinyKeepsSign", "-1e-7", "-0"}, FNumberTextCase{"NegativeZeroIsZero", "-0", "0"},
        FNumberTextCase{"NegativeZeroFractionIsZero", "-0.0", "0"}, FNumberTextCase{"Fraction", "123.456", "123.456"},
        FNumberTextCase{"Large", "1e21", "1000000000000000000000"},
        FNumberTextCase{"MoreDigitsThanADouble", "12345678901234567890", "12345678901234567168"},
        FNumberTextCase{"UnderflowIsZero", "1e-400", "0"}, FNumberTextCase{"NegativeUnderflowIsZero", "-1e-400", "0"},
        FNumberTextCase{"OverflowIsInfinity", "1e400", "inf"},
        FNumberTextCase{"NegativeOverflowIsNegativeInfinity", "-1e400", "-inf"}),
    [](const testing::TestParamInfo<FNumberTextCase>& Info) { return std::string(Info.param.Name); });

// The body is a std::string so that it can carry zero bytes.
struct FBodyCase
{
	const char* Name;
	std::string Body;
};

// Bodies that are not one complete JSON object. Unlike a value that doesn't fit its field, these
// must change nothing at all.
class UnreadableBody : public testing::TestWithParam<FBodyCase>
{
};

// Checks a failed read for one record type: the result is false, a reason is given and the
// sentinels are all still there.
template <typename RecordType>
void ExpectUntouched(const FString& Body)
{
	const UScriptStruct* Struct = RecordType::StaticStruct();
	RecordType Record;
	FillWithSentinels(Struct, &Record);
	// Taken after the sentinels are set, so even a field that was merely emptied shows as a
	// difference.
	const RecordType Before = Record;
	FString FailReason;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Record, 0, 0, false, &FailReason));
	EXPECT_FALSE(FailReason.IsEmpty()) << "a failed read says why";
	EXPECT_EQ(Describe(Struct, &Record), Describe(Struct, &Before));
}

// Several bodies hold a good Result before the broken place, so the whole text has to be read
// before the first field is written.
TEST_P(UnreadableBody, LeavesEveryFieldAsPassedIn)
{
	const FString Body = FromUtf8(GetParam().Body);
	ExpectUntouched<FGenericResponse>(Body);
	ExpectUntouched<FOnlineSavegameResponse>(Body);
	// The tree must refuse these bodies too; a reader that skips unwanted members may not overlook
	// an error inside them.
	ExpectSameAsWholeTree<FGenericResponse>(Body);
}

// Errors count even in members that no field uses, such as n with the value 01. JSON knows only
// space, tab, line feed and carriage return as whitespace, so a form feed or a no-break space
// between tokens is an error. TrailingZeroCharacter gives its length of 15, which is 14 characters
// of text and the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Reading, UnreadableBody,
    testing::Values(
        FBodyCase{"PlainText", "OK"}, FBodyCase{"HtmlErrorPage", "<html><body>502 Bad Gateway</body></html>"},
        FBodyCase{"Empty", ""}, FBodyCase{"OnlyWhitespace", " \r\n\t"},
        FBodyCase{"ByteOrderMark", "\xEF\xBB\xBF{\"Result\":\"x\"}"},
        FBodyCase{"TopLevelArrayOfObjects", R"([{"Result":"x","Message":"y"}])"},
        FBodyCase{"TopLevelString", R"("{\"Result\":\"x\"}")"}, FBodyCase{"TopLevelNumber", "1"},
        FBodyCase{"TopLevelNull", "null"}, FBodyCase{"TrailingCharacter", R"({"Result":"x"}x)"},
        FBodyCase{"TrailingObject", R"({"Result":"x"}{"Message":"y"})"},
        FBodyCase{"TrailingComma", R"({"Result":"x"},)"},
        FBodyCase{"TrailingZeroCharacter", std::string("{\"Result\":\"x\"}\0", 15)},
        FBodyCase{"LeadingZeroInAnotherMember", R"({"Result":"x","Message":"y","n":01})"},
        FBodyCase{"LeadingZeroInContent", R"({"Result":"x","Content":{"Id":007}})"},
        FBodyCase{"LeadingPlus", R"({"Result":"x","n":+1})"}, FBodyCase{"FractionWithoutDigits", R"({"n":1.})"},
        FBodyCase{"Infinity", R"({"Result":"x","n":Infinity})"}, FBodyCase{"NaN", R"({"Result":"x","n":NaN})"},
        FBodyCase{"InvalidEscape", R"({"Result":"x","Message":"\q"})"},
        FBodyCase{"ShortUnicodeEscape", R"({"Result":"x","Message":"\u00e"})"},
        FBodyCase{"InvalidEscapeInName", R"({"Result":"x","\x":1})"},
        FBodyCase{"CommaBeforeClosingBrace", R"({"Result":"x","Message":"y",})"},
        FBodyCase{"CommaBeforeNestedClosingBrace", R"({"Result":"x","Content":{"Id":"1",}})"},
        FBodyCase{"InvalidUtf8BetweenTokens", "{\"Result\":\"x\",\xFF\"Message\":\"y\"}"},
        FBodyCase{"ZeroCharacterBetweenTokens", std::string("{\"Result\":\"x\",\0\"Message\":\"y\"}", 27)},
        FBodyCase{"NoBreakSpaceBetweenTokens", "{\"Result\":\xC2\xA0\"x\"}"},
        FBodyCase{"FormFeedBetweenTokens", "{\"Result\":\f\"x\"}"}, FBodyCase{"UnterminatedString", R"({"Result":"x)"},
        FBodyCase{"Truncated", R"({"Result":"x","Message":)"},
        FBodyCase{"UnclosedNestedObject", R"({"Result":"x","Content":{"Id":"1"})"},
        FBodyCase{"SingleQuotes", R"({'Result':'x'})"}, FBodyCase{"UnquotedName", R"({Result:"x"})"},
        FBodyCase{"Comment", "{\"Result\":\"x\"} // done"}, FBodyCase{"MisspelledLiteral", R"({"Result":ture})"}),
    [](const testing::TestParamInfo<FBodyCase>& Info) { return std::string(Info.param.Name); });

// Covers both ways to name the struct: deduced from the record's type, and passed explicitly as a
// struct object. Both have to produce the same record from the same tree.
TEST(JsonObjectConverterTest, FillsFromATreeThroughTheTemplate)
{
	TSharedPtr<FJsonObject> Object;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FromUtf8(FullLoginReply)), Object));
	FGenericResponse Record;
	// The assertion above has stopped the test if the read failed, so Object is valid for
	// ToSharedRef here.
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectToUStruct(Object.ToSharedRef(), &Record));
	EXPECT_EQ(Utf8(Record.Content.DocenteLocalitaIstitutoScolastico), "Torino");
	FGenericResponse Second;
	EXPECT_TRUE(
	    FJsonObjectConverter::JsonObjectToUStruct(Object.ToSharedRef(), FGenericResponse::StaticStruct(), &Second));
	EXPECT_EQ(Describe(FGenericResponse::StaticStruct(), &Second), Describe(FGenericResponse::StaticStruct(), &Record));
}

// The third argument lists flags a field must have to be filled, and the fourth lists flags that
// exclude it; zero switches either one off.
TEST(JsonObjectConverterTest, PropertyFlagsChooseTheFields)
{
	const FString Body = TEXT(R"({"Result":"r","Content":{"Id":"1"}})");
	FGenericResponse Skipped;
	// Every field is excluded, and that still counts as success: a field that isn't chosen is not
	// a missing one.
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Skipped, 0, CPF_BlueprintVisible));
	EXPECT_TRUE(Skipped.Result.IsEmpty() && Skipped.Content.Id.IsEmpty()) << "every field is Blueprint-visible";

	FGenericResponse Checked;
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Checked, CPF_Edit));
	EXPECT_TRUE(Checked.Result.IsEmpty()) << "no field is editable";

	FGenericResponse Both;
	// The flags are tested at each level, so Content and the Id inside it both have to carry this
	// one.
	EXPECT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Both, CPF_BlueprintVisible));
	EXPECT_EQ(Utf8(Both.Result), "r");
	EXPECT_EQ(Utf8(Both.Content.Id), "1");
}

// Outside strict mode both bodies would succeed: a missing member leaves its field alone, and an
// array gives its first element.
TEST(JsonObjectConverterTest, StrictModeWantsEveryFieldAndSingleElementArrays)
{
	FGenericResponse Record;
	FString FailReason;
	EXPECT_FALSE(
	    FJsonObjectConverter::JsonObjectStringToUStruct(TEXT(R"({"Result":"r"})"), &Record, 0, 0, true, &FailReason));
	// Filling goes in field order and stops at the first field without a member, so Result is kept
	// although the call fails.
	EXPECT_EQ(Utf8(Record.Result), "r") << "fields before the missing one are filled";
	EXPECT_EQ(Utf8(FailReason), "no member for field Message");

	FOnlineSavegameResponse Savegame;
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(
	    TEXT(R"({"Result":["a","b"],"Message":"m","Content":{}})"), &Savegame, 0, 0, true));
	// An array of two is refused as a whole; its first element is not taken, so the field keeps
	// its initial empty text.
	EXPECT_TRUE(Savegame.Result.IsEmpty());
}

TEST(JsonObjectConverterTest, OtherPropertyKindsConvertThroughTheirTextImport)
{
	// Built by hand because the records have no fields of these kinds. The converter is given the
	// variable's address directly, so no owner is needed and the offset can be 0.
	FIntProperty IntProperty(nullptr, FName(TEXT("Count")), CPF_None, 0);
	FBoolProperty BoolProperty(nullptr, FName(TEXT("bFlag")), CPF_None, 0);
	// Json holds the value under test inside an array, so that it can be read as a document of its
	// own; the test takes element 0. Number counts only where bConverts is true.
	struct FCase
	{
		const char* Json;
		bool bConverts;
		int32 Number;
	};
	// A fraction is refused, not rounded, while -3e0 is whole and accepted. [[7,8]] hands over an
	// inner array, whose first element 7 is used. An empty inner array and null convert
	// successfully but write nothing, so the preset -1 remains.
	const FCase IntCases[] = {{"[5]", true, 5},     {"[\"12\"]", true, 12}, {"[-3e0]", true, -3},
	                          {"[5.5]", false, 0},  {"[true]", false, 0},   {"[{}]", false, 0},
	                          {"[[7,8]]", true, 7}, {"[[]]", true, -1},     {"[null]", true, -1}};
	for (const FCase& Case : IntCases)
	{
		TSharedPtr<FJsonValue> Array;
		ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FromUtf8(Case.Json)), Array));
		// Refers into Array, which stays alive until the end of this pass.
		const TSharedPtr<FJsonValue>& Value = Array->AsArray()[0];
		// Preset to -1 so that an untouched variable can be told from one set to 0.
		int32 Number = -1;
		EXPECT_EQ(FJsonObjectConverter::JsonValueToUProperty(Value, &IntProperty, &Number), Case.bConverts)
		    << Case.Json;
		if (Case.bConverts)
		{
			EXPECT_EQ(Number, Case.Number) << Case.Json;
		}
	}
	bool bFlag = false;
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(MakeShared<FJsonValueBoolean>(true), &BoolProperty, &bFlag));
	EXPECT_TRUE(bFlag);
	// The flag is true from the call before, so the false checked below can only come from this
	// one. The text matches in other letter cases too.
	EXPECT_TRUE(FJsonObjectConverter::JsonValueToUProperty(MakeShared<FJsonValueString>(FString(TEXT("False"))),
	                                                       &BoolProperty, &bFlag));
	EXPECT_FALSE(bFlag);
	EXPECT_FALSE(FJsonObjectConverter::JsonValueToUProperty(MakeShared<FJsonValueString>(FString(TEXT("maybe"))),
	                                                        &BoolProperty, &bFlag));
}

// One body combines sizes that would break a reader with fixed buffers, one stack frame per
// nesting level or simple digit arithmetic.
TEST(JsonObjectConverterTest, LongStringsDeepNestingAndHugeNumbersAreHandled)
{
	// About four million characters (4194304), to be returned unchanged.
	std::u16string Long(1 << 22, u'x');
	std::u16string Body = u"{\"Message\":\"" + Long + u"\",\"Deep\":";
	// No field is called Deep, so these arrays are not wanted in the record, but they still have
	// to be read to reach the members after them.
	const int32 Depth = 100000;
	Body.append(Depth, u'[');
	Body.append(Depth, u']');
	// Numbers of a million digits: one beyond the double range, one that is a plain 0.1.
	Body += u",\"Result\":1";
	// Makes 1 followed by 1048576 zeros, far above the largest double, so the text becomes inf.
	Body.append(1 << 20, u'0');
	Body += u",\"Content\":{\"Id\":0.";
	Body.append(1 << 20, u'0');
	// The 1 stands at decimal place 1048577 and the exponent moves it back by 1048576 places,
	// which leaves 0.1. Judging by the digits alone would give zero, and by the exponent alone
	// infinity.
	Body += u"1e1048576}}";
	FGenericResponse Record;
	ASSERT_TRUE(FJsonObjectConverter::JsonObjectStringToUStruct(FString(Body), &Record));
	EXPECT_EQ(Record.Message.GetStdString(), Long);
	EXPECT_EQ(Utf8(Record.Result), "inf");
	EXPECT_EQ(Utf8(Record.Content.Id), "0.1");

	FGenericResponse Untouched;
	Untouched.Result = TEXT("kept");
	// After an opening brace a name or a closing brace must follow, so this body is unreadable and
	// Result keeps its text.
	EXPECT_FALSE(FJsonObjectConverter::JsonObjectStringToUStruct(FString(std::u16string(Depth, u'{')), &Untouched));
	EXPECT_EQ(Utf8(Untouched.Result), "kept");
}
} // namespace
