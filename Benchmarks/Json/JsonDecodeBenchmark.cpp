// Decoding school-service replies into the web-service records: our reader and converter against
// nlohmann-json and RapidJSON, each of those copying into the same records by hand. Every variant
// starts from the body's UTF-8 bytes and includes their conversion to FString, which the engine's
// HTTP response hands over as its body text.

#include "CoreMinimal.h"
#include "JsonObjectConverter.h"
#include "ReplyBodies.h"
#include "UObject/UObjectGlobals.h"
#include "webservice/WebServiceTypes.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace
{
// Folds only A to Z; other bytes, including those of multi-byte UTF-8 characters, must match
// exactly.
bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < A.size(); ++Index)
	{
		const auto Lower = [](char Ch)
		{
			return Ch >= 'A' && Ch <= 'Z' ? char(Ch + 32) : Ch;
		};
		if (Lower(A[Index]) != Lower(B[Index]))
		{
			return false;
		}
	}
	return true;
}

/** nlohmann-json seen through the few questions the hand copy asks. */
struct FNlohmannDom
{
	using FValue = nlohmann::json;

	// Tries the exact name first and walks the members only when that misses. The result points
	// into the document and is null when no name fits.
	static const FValue* Find(const FValue& Object, const char* Name)
	{
		const auto Exact = Object.find(Name);
		if (Exact != Object.end())
		{
			return &*Exact;
		}
		const FValue* Found = nullptr;
		for (auto It = Object.begin(); It != Object.end(); ++It)
		{
			if (EqualsIgnoringAsciiCase(It.key(), Name))
			{
				// No break, so the last match in iteration order wins. This library's default
				// object iterates by sorted key: of "ID" and "id", asked for as "Id", the value of
				// "id" is returned.
				Found = &It.value();
			}
		}
		return Found;
	}
	static bool IsNull(const FValue& Value) { return Value.is_null(); }
	static bool IsObject(const FValue& Value) { return Value.is_object(); }
	static bool IsArray(const FValue& Value) { return Value.is_array(); }
	static bool IsEmptyArray(const FValue& Value) { return Value.empty(); }
	// Needs a non-empty array; CopyText has turned empty ones away before it asks.
	static const FValue& First(const FValue& Value) { return Value.front(); }
	static bool IsString(const FValue& Value) { return Value.is_string(); }
	static bool IsNumber(const FValue& Value) { return Value.is_number(); }
	static bool IsBoolean(const FValue& Value) { return Value.is_boolean(); }
	// A view of the string inside the document, not a copy, so it must be used while the document
	// lives.
	static std::string_view String(const FValue& Value) { return Value.get_ref<const std::string&>(); }
	static double Number(const FValue& Value) { return Value.get<double>(); }
	static bool Boolean(const FValue& Value) { return Value.get<bool>(); }
};

/** RapidJSON seen through the same questions. */
struct FRapidJsonDom
{
	using FValue = rapidjson::Value;

	static const FValue* Find(const FValue& Object, const char* Name)
	{
		const auto Exact = Object.FindMember(Name);
		if (Exact != Object.MemberEnd())
		{
			return &Exact->value;
		}
		const FValue* Found = nullptr;
		for (auto It = Object.MemberBegin(); It != Object.MemberEnd(); ++It)
		{
			if (EqualsIgnoringAsciiCase(std::string_view(It->name.GetString(), It->name.GetStringLength()), Name))
			{
				// Members are walked in document order here, so the last match in the body wins.
				Found = &It->value;
			}
		}
		return Found;
	}
	static bool IsNull(const FValue& Value) { return Value.IsNull(); }
	static bool IsObject(const FValue& Value) { return Value.IsObject(); }
	static bool IsArray(const FValue& Value) { return Value.IsArray(); }
	static bool IsEmptyArray(const FValue& Value) { return Value.Empty(); }
	static const FValue& First(const FValue& Value) { return Value[0]; }
	static bool IsString(const FValue& Value) { return Value.IsString(); }
	static bool IsNumber(const FValue& Value) { return Value.IsNumber(); }
	static bool IsBoolean(const FValue& Value) { return Value.IsBool(); }
	static std::string_view String(const FValue& Value)
	{
		// The explicit length keeps text after an embedded zero character.
		return std::string_view(Value.GetString(), Value.GetStringLength());
	}
	static double Number(const FValue& Value) { return Value.GetDouble(); }
	static bool Boolean(const FValue& Value) { return Value.GetBool(); }
};

/** The text-field rules, by hand: strings as they are, numbers and booleans as text, first array element. */
template <typename Dom>
void CopyText(const typename Dom::FValue& Object, const char* Name, FString& Out)
{
	// A missing member, a null and an empty array all leave Out as the caller passed it, unlike
	// the unsupported kinds at the end, which empty it.
	const typename Dom::FValue* Value = Dom::Find(Object, Name);
	if (!Value || Dom::IsNull(*Value) || (Dom::IsArray(*Value) && Dom::IsEmptyArray(*Value)))
	{
		return;
	}
	if (Dom::IsArray(*Value))
	{
		// Only the first element counts: ["a","b"] gives "a". The element isn't tested for null
		// again, so [null] reaches the last branch and empties Out, where a bare null would have
		// left it alone.
		Value = &Dom::First(*Value);
	}
	if (Dom::IsString(*Value))
	{
		const std::string_view Text = Dom::String(*Value);
		Out = UTF8ToFString(Text.data(), Text.size());
	}
	else if (Dom::IsNumber(*Value))
	{
		// The 0 is the minimum number of fractional digits, so 2 becomes "2" and not "2.0", while
		// 8.5 stays "8.5".
		Out = FString::SanitizeFloat(Dom::Number(*Value), 0);
	}
	else if (Dom::IsBoolean(*Value))
	{
		Out = Dom::Boolean(*Value) ? TEXT("true") : TEXT("false");
	}
	else
	{
		// An object, or an array whose first element is a null, an object or another array.
		Out.Reset();
	}
}

template <typename Dom>
void CopyGenericResponse(const typename Dom::FValue& Root, FGenericResponse& Out)
{
	CopyText<Dom>(Root, "Result", Out.Result);
	CopyText<Dom>(Root, "Message", Out.Message);
	const typename Dom::FValue* Content = Dom::Find(Root, "Content");
	// Without a Content object the profile keeps its values, but Result and Message are already
	// copied and the decoders still report success.
	if (!Content || !Dom::IsObject(*Content))
	{
		return;
	}
	FPlayerOnlineProfile& Profile = Out.Content;
	CopyText<Dom>(*Content, "Id", Profile.Id);
	CopyText<Dom>(*Content, "Name", Profile.Name);
	CopyText<Dom>(*Content, "Cognome", Profile.Cognome);
	CopyText<Dom>(*Content, "Username", Profile.Username);
	CopyText<Dom>(*Content, "Email", Profile.Email);
	CopyText<Dom>(*Content, "IdDocente", Profile.IdDocente);
	CopyText<Dom>(*Content, "DocenteNome", Profile.DocenteNome);
	CopyText<Dom>(*Content, "DocenteCognome", Profile.DocenteCognome);
	CopyText<Dom>(*Content, "DocenteScuola", Profile.DocenteScuola);
	CopyText<Dom>(*Content, "DocenteTipologiaScuola", Profile.DocenteTipologiaScuola);
	CopyText<Dom>(*Content, "DocenteIdTipologiaScuola", Profile.DocenteIdTipologiaScuola);
	CopyText<Dom>(*Content, "DocenteLocalitaIstitutoScolastico", Profile.DocenteLocalitaIstitutoScolastico);
}

// The one variant that parses the FString itself; the other two parse the UTF-8 bytes.
bool DecodeOurs(const std::string& Body, FGenericResponse& Out)
{
	const FString Text = UTF8ToFString(Body.data(), Body.size());
	return FJsonObjectConverter::JsonObjectStringToUStruct(Text, &Out);
}

bool DecodeNlohmann(const std::string& Body, FGenericResponse& Out)
{
	// The parser below doesn't read this text. It is built so that this variant pays for the same
	// conversion as ours, and DoNotOptimize keeps the compiler from dropping it.
	const FString Text = UTF8ToFString(Body.data(), Body.size());
	benchmark::DoNotOptimize(Text);
	// The false turns exceptions off: a malformed body yields a discarded value, which is not an
	// object, so the one check below covers syntax errors and non-object roots alike.
	const nlohmann::json Root = nlohmann::json::parse(Body, nullptr, false);
	if (!Root.is_object())
	{
		return false;
	}
	CopyGenericResponse<FNlohmannDom>(Root, Out);
	return true;
}

bool DecodeRapidJson(const std::string& Body, FGenericResponse& Out)
{
	const FString Text = UTF8ToFString(Body.data(), Body.size());
	benchmark::DoNotOptimize(Text);
	rapidjson::Document Root;
	// Full precision makes the parser round doubles correctly; its faster default may be off in
	// the last digits, which could show once a number is turned into text.
	Root.Parse<rapidjson::kParseFullPrecisionFlag>(Body.data(), Body.size());
	if (Root.HasParseError() || !Root.IsObject())
	{
		return false;
	}
	CopyGenericResponse<FRapidJsonDom>(Root, Out);
	return true;
}

using FDecoder = bool (*)(const std::string&, FGenericResponse&);

// Each iteration decodes into a new record, because absent members leave fields untouched and old
// values would linger. The timing therefore includes making and destroying the record. The
// decoder's result isn't checked here; main has already done so for the same bodies.
void RunDecode(benchmark::State& State, FDecoder Decode, const std::string& Body)
{
	for (auto _ : State)
	{
		FGenericResponse Record;
		const bool bDecoded = Decode(Body, Record);
		benchmark::DoNotOptimize(bDecoded);
		benchmark::DoNotOptimize(Record);
	}
	// Throughput counts the UTF-8 bytes of the body, the same for each variant, so the rates
	// compare directly.
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Body.size()));
}

// Writes the fields in a fixed order, one per line, so that comparing two strings compares whole
// records. A field added to CopyGenericResponse must be added here too, or a difference in it goes
// unnoticed.
std::string Describe(const FGenericResponse& Record)
{
	const FPlayerOnlineProfile& P = Record.Content;
	std::string Out;
	for (const FString* Field :
	     {&Record.Result, &Record.Message, &P.Id, &P.Name, &P.Cognome, &P.Username, &P.Email, &P.IdDocente,
	      &P.DocenteNome, &P.DocenteCognome, &P.DocenteScuola, &P.DocenteTipologiaScuola, &P.DocenteIdTipologiaScuola,
	      &P.DocenteLocalitaIstitutoScolastico})
	{
		Out += FStringToUTF8(*Field) + "\n";
	}
	return Out;
}
} // namespace

int main(int argc, char** argv)
{
	// Registers the reflected types, which the converter needs to find a record's fields; no
	// engine loop is started here to do it.
	ProcessNewlyLoadedUObjects();

	struct FBody
	{
		const char* Name;
		std::string Text;
	};
	static const FBody Bodies[] = {
	    {"LoginReply1KiB", MakeLoginReplyBody(1024)},
	    {"UnknownMembers64KiB", MakeLoginReplyBody(64 * 1024)},
	    {"UnknownMembers1MiB", MakeLoginReplyBody(1024 * 1024)},
	};
	struct FVariant
	{
		const char* Name;
		FDecoder Decode;
	};
	const FVariant Variants[] = {{"Ours", DecodeOurs}, {"Nlohmann", DecodeNlohmann}, {"RapidJson", DecodeRapidJson}};

	// The comparison means something only if all three fill the records alike.
	for (const FBody& Body : Bodies)
	{
		// The Id must be filled, since otherwise three decoders that all left their records empty
		// would pass as equal.
		FGenericResponse Reference;
		if (!DecodeOurs(Body.Text, Reference) || Reference.Content.Id.IsEmpty())
		{
			std::fprintf(stderr, "%s: our decoder did not fill the record\n", Body.Name);
			return 1;
		}
		for (const FVariant& Variant : Variants)
		{
			FGenericResponse Record;
			if (!Variant.Decode(Body.Text, Record) || Describe(Record) != Describe(Reference))
			{
				std::fprintf(stderr, "%s: %s fills the record differently\n", Body.Name, Variant.Name);
				return 1;
			}
		}
	}

	for (const FBody& Body : Bodies)
	{
		for (const FVariant& Variant : Variants)
		{
			// Names come out as "Decode/LoginReply1KiB/Ours": three bodies by three variants make
			// nine benchmarks, which a filter can pick by body or by decoder.
			benchmark::RegisterBenchmark((std::string("Decode/") + Body.Name + "/" + Variant.Name).c_str(), RunDecode,
			                             Variant.Decode, Body.Text);
		}
	}
	benchmark::Initialize(&argc, argv);
	// Initialize has removed the flags it knows from argv, so whatever is left is a mistake and
	// ends the run before anything is measured.
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
	{
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
