#include "JsonObjectConverter.h"

#include "StructFieldPlan.h"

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

bool FillStruct(const FJsonObject& Object, const FStructFieldPlan& Plan, void* Container,
                const FConversionSettings& Settings);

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
const FJsonValue* FirstElement(const FJsonValue& Array, const FFieldPlan& Field, const FConversionSettings& Settings,
                               bool& bOutFailed)
{
	const TArray<TSharedPtr<FJsonValue>>& Elements = Array.AsArray();
	bOutFailed = Settings.bStrictMode && Elements.Num() != 1;
	if (bOutFailed)
	{
		Fail(Settings, TEXT("field %s takes an array of exactly one element"), *Field.Property->GetName());
	}
	return Elements.IsEmpty() ? nullptr : Elements[0].Get();
}

bool IsScalar(const FJsonValue& Value)
{
	return Value.Type == EJson::String || Value.Type == EJson::Number || Value.Type == EJson::Boolean;
}

bool ConvertToText(const FJsonValue& Value, const FFieldPlan& Field, FString& Out, const FConversionSettings& Settings)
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
	const FJsonValue* First = FirstElement(Value, Field, Settings, bFailed);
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

bool ImportStructText(const FJsonValue& Value, const FFieldPlan& Field, void* Out, const FConversionSettings& Settings)
{
	const FString Text = Value.AsString();
	if (!Field.StructProperty->ImportText(*Text, Out))
	{
		return Fail(Settings, TEXT("field %s does not accept the text of its string"), *Field.Property->GetName());
	}
	return true;
}

bool ConvertToStruct(const FJsonValue& Value, const FFieldPlan& Field, void* Out, const FConversionSettings& Settings)
{
	const FJsonValue* Source = &Value;
	if (Value.Type == EJson::Array)
	{
		bool bFailed = false;
		Source = FirstElement(Value, Field, Settings, bFailed);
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
			return FillStruct(*Source->AsObject(), *Field.Nested, Out, Settings);
		case EJson::String:
			return ImportStructText(*Source, Field, Out, Settings);
		default:
			return Fail(Settings, TEXT("field %s takes an object or a string"), *Field.Property->GetName());
	}
}

/** Any other kind of field: a scalar, or the first element of an array, through the field's text import. */
bool ConvertByTextImport(const FJsonValue& Value, const FFieldPlan& Field, void* Out,
                         const FConversionSettings& Settings)
{
	const FJsonValue* Source = &Value;
	if (Value.Type == EJson::Array)
	{
		bool bFailed = false;
		Source = FirstElement(Value, Field, Settings, bFailed);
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
	if (!IsScalar(*Source) || !Source->TryGetString(Text) || !Field.Property->ImportText(*Text, Out))
	{
		return Fail(Settings, TEXT("field %s of type %s cannot take this value"), *Field.Property->GetName(),
		            *Field.Property->GetCPPType());
	}
	return true;
}

bool ConvertValue(const FJsonValue& Value, const FFieldPlan& Field, void* Out, const FConversionSettings& Settings)
{
	if (Value.IsNull())
	{
		return true;
	}
	if (Field.Property->ArrayDim != 1)
	{
		return Fail(Settings, TEXT("field %s is a fixed-size array, which JSON does not fill"),
		            *Field.Property->GetName());
	}
	switch (Field.Kind)
	{
		case EFieldKind::Text:
			return ConvertToText(Value, Field, *static_cast<FString*>(Out), Settings);
		case EFieldKind::Struct:
			return ConvertToStruct(Value, Field, Out, Settings);
		default:
			return ConvertByTextImport(Value, Field, Out, Settings);
	}
}

bool FillStruct(const FJsonObject& Object, const FStructFieldPlan& Plan, void* Container,
                const FConversionSettings& Settings)
{
	for (const FFieldPlan& Field : Plan.GetFields())
	{
		const FProperty* Property = Field.Property;
		if ((Settings.CheckFlags != CPF_None && !Property->HasAnyPropertyFlags(Settings.CheckFlags)) ||
		    Property->HasAnyPropertyFlags(Settings.SkipFlags))
		{
			continue;
		}
		const FJsonValue* Value = Object.FindField(Field.Name);
		if (!Value)
		{
			if (Settings.bStrictMode)
			{
				return Fail(Settings, TEXT("no member for field %s"), *Property->GetName());
			}
			continue;
		}
		if (!ConvertValue(*Value, Field, Property->ContainerPtrToValuePtr<void>(Container), Settings))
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
	return FillStruct(*JsonObject, FStructFieldPlan(StructDefinition), OutStruct,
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
	std::unique_ptr<FStructFieldPlan> Nested;
	return ConvertValue(*JsonValue, FStructFieldPlan::PlanField(Property, Nested), OutValue,
	                    MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}

bool FJsonObjectConverter::JsonTextToUStruct(const FString& JsonString, const UStruct* StructDefinition,
                                             void* OutStruct, int64 CheckFlags, int64 SkipFlags, bool bStrictMode,
                                             FString* OutFailReason)
{
	checkf(StructDefinition && OutStruct,
	       TEXT("JsonObjectStringToUStruct needs a struct definition and a struct to fill"));
	// The reader works on the caller's text in place: it lives for the whole call.
	const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::CreateFromView(JsonString.View());
	// Only what the struct's fields look at goes into the tree; the rest of the text is checked and dropped.
	const FStructFieldPlan Plan(StructDefinition);
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(Reader, Object, Plan))
	{
		if (OutFailReason)
		{
			*OutFailReason = Reader->HasError() ? Reader->GetErrorMessage()
			                                    : FString(TEXT("the top-level JSON value is not an object"));
		}
		return false;
	}
	return FillStruct(*Object, Plan, OutStruct, MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}
