#include "JsonObjectConverter.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
struct FConversionSettings
{
	EPropertyFlags CheckFlags;
	EPropertyFlags SkipFlags;
	bool bStrictMode;
	FString* OutFailReason;
};

bool FillStruct(const FJsonObject& Object, const UStruct* Struct, void* Container, const FConversionSettings& Settings);

template <typename... ArgTypes>
bool Fail(const FConversionSettings& Settings, const TCHAR* Format, ArgTypes... Args)
{
	if (Settings.OutFailReason)
	{
		*Settings.OutFailReason = FString::Printf(Format, Args...);
	}
	return false;
}

/** The element of an array that a single-valued field takes: the first. Null for an empty array. */
const FJsonValue* FirstElement(const FJsonValue& Array, const FProperty* Property, const FConversionSettings& Settings,
                               bool& bOutFailed)
{
	const TArray<TSharedPtr<FJsonValue>>& Elements = Array.AsArray();
	bOutFailed = Settings.bStrictMode && Elements.Num() != 1;
	if (bOutFailed)
	{
		Fail(Settings, TEXT("field %s takes one value, the array has %d"), *Property->GetName(), Elements.Num());
	}
	return Elements.IsEmpty() ? nullptr : Elements[0].Get();
}

bool IsScalar(const FJsonValue& Value)
{
	return Value.Type == EJson::String || Value.Type == EJson::Number || Value.Type == EJson::Boolean;
}

bool ConvertToText(const FJsonValue& Value, const FProperty* Property, FString& Out,
                   const FConversionSettings& Settings)
{
	if (IsScalar(Value))
	{
		return Value.TryGetString(Out);
	}
	if (Value.Type == EJson::Object)
	{
		Out.Reset();
		return true;
	}
	bool bFailed = false;
	const FJsonValue* First = FirstElement(Value, Property, Settings, bFailed);
	if (bFailed)
	{
		return false;
	}
	if (First && IsScalar(*First))
	{
		return First->TryGetString(Out);
	}
	if (First)
	{
		Out.Reset();
	}
	return true;
}

bool ImportStructText(const FJsonValue& Value, const FStructProperty* Property, void* Out,
                      const FConversionSettings& Settings)
{
	const FString Text = Value.AsString();
	if (!Property->ImportText(*Text, Out))
	{
		return Fail(Settings, TEXT("field %s does not accept the text of its string"), *Property->GetName());
	}
	return true;
}

bool ConvertToStruct(const FJsonValue& Value, const FStructProperty* Property, void* Out,
                     const FConversionSettings& Settings)
{
	const FJsonValue* Source = &Value;
	if (Value.Type == EJson::Array)
	{
		bool bFailed = false;
		Source = FirstElement(Value, Property, Settings, bFailed);
		if (bFailed)
		{
			return false;
		}
		if (!Source)
		{
			return true;
		}
	}
	switch (Source->Type)
	{
		case EJson::Object:
			return FillStruct(*Source->AsObject(), Property->Struct, Out, Settings);
		case EJson::String:
			return ImportStructText(*Source, Property, Out, Settings);
		default:
			return Fail(Settings, TEXT("field %s takes an object or a string"), *Property->GetName());
	}
}

/** Any other kind of field: a scalar, or the first element of an array, through the field's text import. */
bool ConvertByTextImport(const FJsonValue& Value, const FProperty* Property, void* Out,
                         const FConversionSettings& Settings)
{
	const FJsonValue* Source = &Value;
	if (Value.Type == EJson::Array)
	{
		bool bFailed = false;
		Source = FirstElement(Value, Property, Settings, bFailed);
		if (bFailed)
		{
			return false;
		}
		if (!Source)
		{
			return true;
		}
	}
	FString Text;
	if (!IsScalar(*Source) || !Source->TryGetString(Text) || !Property->ImportText(*Text, Out))
	{
		return Fail(Settings, TEXT("field %s of type %s cannot take this value"), *Property->GetName(),
		            *Property->GetCPPType());
	}
	return true;
}

bool ConvertValue(const FJsonValue& Value, const FProperty* Property, void* Out, const FConversionSettings& Settings)
{
	if (Value.IsNull())
	{
		return true;
	}
	if (Property->ArrayDim != 1)
	{
		return Fail(Settings, TEXT("field %s is a fixed-size array, which JSON does not fill"), *Property->GetName());
	}
	if (CastField<FStrProperty>(Property))
	{
		return ConvertToText(Value, Property, *static_cast<FString*>(Out), Settings);
	}
	if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
	{
		return ConvertToStruct(Value, StructProperty, Out, Settings);
	}
	return ConvertByTextImport(Value, Property, Out, Settings);
}

bool FillStruct(const FJsonObject& Object, const UStruct* Struct, void* Container, const FConversionSettings& Settings)
{
	for (const FProperty* Property : Struct->GetPropertyLink())
	{
		if ((Settings.CheckFlags != CPF_None && !Property->HasAnyPropertyFlags(Settings.CheckFlags)) ||
		    Property->HasAnyPropertyFlags(Settings.SkipFlags))
		{
			continue;
		}
		const FString Name = Property->GetName();
		const FJsonValue* Value = Object.FindField(Name.View());
		if (!Value)
		{
			if (Settings.bStrictMode)
			{
				return Fail(Settings, TEXT("no member for field %s"), *Name);
			}
			continue;
		}
		if (!ConvertValue(*Value, Property, Property->ContainerPtrToValuePtr<void>(Container), Settings))
		{
			return false;
		}
	}
	return true;
}

FConversionSettings MakeSettings(int64 CheckFlags, int64 SkipFlags, bool bStrictMode, FString* OutFailReason)
{
	return FConversionSettings{static_cast<EPropertyFlags>(CheckFlags), static_cast<EPropertyFlags>(SkipFlags),
	                           bStrictMode, OutFailReason};
}
} // namespace

bool FJsonObjectConverter::JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject,
                                               const UStruct* StructDefinition, void* OutStruct, int64 CheckFlags,
                                               int64 SkipFlags, bool bStrictMode, FString* OutFailReason)
{
	checkf(StructDefinition && OutStruct, TEXT("JsonObjectToUStruct needs a struct definition and a struct to fill"));
	return FillStruct(*JsonObject, StructDefinition, OutStruct,
	                  MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}

bool FJsonObjectConverter::JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, const FProperty* Property,
                                                void* OutValue, int64 CheckFlags, int64 SkipFlags, bool bStrictMode,
                                                FString* OutFailReason)
{
	checkf(Property && OutValue, TEXT("JsonValueToUProperty needs a property and a value to fill"));
	if (!JsonValue)
	{
		return true;
	}
	return ConvertValue(*JsonValue, Property, OutValue,
	                    MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}

bool FJsonObjectConverter::JsonTextToUStruct(const FString& JsonString, const UStruct* StructDefinition,
                                             void* OutStruct, int64 CheckFlags, int64 SkipFlags, bool bStrictMode,
                                             FString* OutFailReason)
{
	// The reader works on the caller's text in place: it lives for the whole call.
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::CreateFromView(JsonString.View());
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(Reader, Object))
	{
		if (OutFailReason)
		{
			*OutFailReason = Reader->HasError() ? Reader->GetErrorMessage()
			                                    : FString(TEXT("the top-level JSON value is not an object"));
		}
		return false;
	}
	return JsonObjectToUStruct(Object.ToSharedRef(), StructDefinition, OutStruct, CheckFlags, SkipFlags, bStrictMode,
	                           OutFailReason);
}
