// Feeds arbitrary bytes through the whole decoding of a web-service reply: the body's UTF-8 to
// text, then the text into both response records. Besides crashes, leaks and hangs it stops on a
// broken promise of the decoding: an unreadable body must leave the record exactly as it was, and
// decoding must fill the record exactly as a fill from the whole tree of the body does.

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "JsonObjectConverter.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "webservice/WebServiceTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
bool RecordsIdentical(const UStruct* Struct, const void* A, const void* B)
{
	for (const FProperty* Property : Struct->GetPropertyLink())
	{
		if (!Property->Identical(Property->ContainerPtrToValuePtr<void>(A), Property->ContainerPtrToValuePtr<void>(B)))
		{
			return false;
		}
	}
	return true;
}

[[noreturn]] void Broken(const char* What)
{
	std::fprintf(stderr, "JSON decoding broke its promise: %s\n", What);
	std::abort();
}

template <typename RecordType>
void Decode(const FString& Body)
{
	const UScriptStruct* Struct = RecordType::StaticStruct();
	RecordType Passed;
	Passed.Result = TEXT("sentinel result");
	Passed.Message = TEXT("sentinel message");
	Passed.Content.Id = TEXT("sentinel id");

	RecordType Decoded = Passed;
	const bool bDecoded = FJsonObjectConverter::JsonObjectStringToUStruct(Body, &Decoded);

	TSharedPtr<FJsonObject> Tree;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Tree))
	{
		if (bDecoded || !RecordsIdentical(Struct, &Decoded, &Passed))
		{
			Broken("an unreadable body changed the record");
		}
		return;
	}
	RecordType FromTree = Passed;
	const bool bFromTree = FJsonObjectConverter::JsonObjectToUStruct(Tree.ToSharedRef(), &FromTree);
	if (bDecoded != bFromTree || !RecordsIdentical(Struct, &Decoded, &FromTree))
	{
		Broken("decoding the text and filling from the whole tree disagree");
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	// Reflected types exist once engine start-up has registered them.
	static const bool bRegistered = []
	{
		ProcessNewlyLoadedUObjects();
		return true;
	}();
	(void)bRegistered;

	// As the HTTP response gives its body as text: a zero byte at the very end is not part of it.
	if (Size > 0 && Data[Size - 1] == 0)
	{
		--Size;
	}
	const FString Body = UTF8ToFString(reinterpret_cast<const ANSICHAR*>(Data), Size);
	Decode<FGenericResponse>(Body);
	Decode<FOnlineSavegameResponse>(Body);
	return 0;
}
