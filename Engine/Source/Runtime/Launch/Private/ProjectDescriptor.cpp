/*
 * Turns a project file's JSON text into a list of module descriptors. Load reads the whole file as
 * bytes, converts them from UTF-8 and hands the text to Parse, which collects the modules in file
 * order. The caller's descriptor is assigned only after every entry has passed, so a failure
 * leaves it unchanged and sets just the error text.
 */
#include "ProjectDescriptor.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <fstream>
#include <sstream>

bool FProjectDescriptor::Parse(const FString& Text, FProjectDescriptor& OutDescriptor, FString& OutError)
{
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) || !Root.IsValid())
	{
		OutError = TEXT("it is not a JSON object");
		return false;
	}
	FProjectDescriptor Descriptor;
	const TSharedPtr<FJsonValue> Modules = Root->TryGetField(TEXT("Modules"));
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	// Without a "Modules" field Entries stays null, the loop is skipped and the result is an empty
	// module list, not an error.
	if (Modules.IsValid() && !Modules->TryGetArray(Entries))
	{
		OutError = TEXT("\"Modules\" is not a list");
		return false;
	}
	for (int32 Index = 0; Entries && Index < Entries->Num(); ++Index)
	{
		const TSharedPtr<FJsonObject>* Entry = nullptr;
		FModuleDescriptor Module;
		const TSharedPtr<FJsonValue> Name =
		    (*Entries)[Index]->TryGetObject(Entry) ? (*Entry)->TryGetField(TEXT("Name")) : TSharedPtr<FJsonValue>();
		if (!Name.IsValid() || !Name->TryGetString(Module.Name) || Module.Name.IsEmpty())
		{
			// Counted from one: a bad first entry, Index 0, is reported as module 1.
			OutError = FString::Printf(TEXT("module %d has no name"), Index + 1);
			return false;
		}
		if (const TSharedPtr<FJsonValue> Type = (*Entry)->TryGetField(TEXT("Type")))
		{
			Type->TryGetString(Module.Type);
		}
		if (const TSharedPtr<FJsonValue> Phase = (*Entry)->TryGetField(TEXT("LoadingPhase")))
		{
			Phase->TryGetString(Module.LoadingPhase);
		}
		Descriptor.Modules.Add(Module);
	}
	OutDescriptor = Descriptor;
	return true;
}

bool FProjectDescriptor::Load(const FString& Path, FProjectDescriptor& OutDescriptor, FString& OutError)
{
	std::ifstream File(FStringToUTF8(Path), std::ios::binary);
	if (!File)
	{
		OutError = TEXT("the file cannot be read");
		return false;
	}
	std::ostringstream Bytes;
	Bytes << File.rdbuf();
	const std::string Text = Bytes.str();
	return Parse(UTF8ToFString(Text.data(), Text.size()), OutDescriptor, OutError);
}
