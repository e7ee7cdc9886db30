/*
 * Copies a JSON tree into the memory of a reflected struct, led by the struct's field plan rather
 * than by the JSON. The entry points pack flags and strictness into one settings object and call
 * FillStruct, or ConvertValue for a single property. FillStruct finds the member for each field
 * and passes it to ConvertValue, which picks a conversion by the field's kind; a nested struct
 * leads back into FillStruct. The text entry point parses first, with the plan as read filter. A
 * false result travels straight up and ends the fill.
 */
#include "JsonObjectConverter.h"

#include "StructFieldPlan.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
// Handed down unchanged through the recursion, so nested structs obey the same flags and
// strictness as the outer one.
struct FConversionSettings
{
	EPropertyFlags CheckFlags;
	EPropertyFlags SkipFlags;
	bool bStrictMode;
	// May be null. The caller owns the string, and a successful conversion leaves it as it was.
	FString* OutFailReason;
};

// Declared early because ConvertToStruct and FillStruct call each other.
bool FillStruct(const FJsonObject& Object, const FStructFieldPlan& Plan, void* Container,
                const FConversionSettings& Settings);

// Returns false in every case, so a caller can report and leave in one statement.
template <typename... ArgTypes>
bool Fail(const FConversionSettings& Settings, const TCHAR* Format, ArgTypes... Args)
{
	if (Settings.OutFailReason)
	{
		*Settings.OutFailReason = FString::Printf(Format, Args...);
	}
	return false;
}

bool IsScalar(const FJsonValue& Value)
{
	return Value.Type == EJson::String || Value.Type == EJson::Number || Value.Type == EJson::Boolean;
}

/**
 * What a single-valued field takes of a value: the value itself, or of an array its first element.
 * OutSource is null for an empty array, which leaves the field as it is. False when strict mode
 * rejects the array.
 */
bool SingleValue(const FJsonValue& Value, const FFieldPlan& Field, const FConversionSettings& Settings,
                 const FJsonValue*& OutSource)
{
	OutSource = &Value;
	if (Value.Type != EJson::Array)
	{
		return true;
	}
	const TArray<TSharedPtr<FJsonValue>>& Elements = Value.AsArray();
	// Reading text through the plan keeps at most two elements, which is enough here: [1,2,3]
	// arrives with two and still fails in strict mode, while otherwise its first element, 1, is
	// used.
	if (Settings.bStrictMode && Elements.Num() != 1)
	{
		return Fail(Settings, TEXT("field %s takes an array of exactly one element"), *Field.Property->GetName());
	}
	OutSource = Elements.IsEmpty() ? nullptr : Elements[0].Get();
	return true;
}

/** A string, number or boolean gives its text; an object, or a null, object or array element, the empty string. */
bool ConvertToText(const FJsonValue& Value, const FFieldPlan& Field, FString& Out, const FConversionSettings& Settings)
{
	const FJsonValue* Source = nullptr;
	if (!SingleValue(Value, Field, Settings, Source))
	{
		return false;
	}
	if (Source && IsScalar(*Source))
	{
		return Source->TryGetString(Out);
	}
	// Source is null only for an empty array, and Out then keeps its text. For [null] Source is
	// the null element, so Out is cleared.
	if (Source)
	{
		Out.Reset();
	}
	return true;
}

/** An object fills the nested struct, a string goes through the struct's text import; nothing else fits. */
bool ConvertToStruct(const FJsonValue& Value, const FFieldPlan& Field, void* Out, const FConversionSettings& Settings)
{
	const FJsonValue* Source = nullptr;
	if (!SingleValue(Value, Field, Settings, Source))
	{
		return false;
	}
	if (!Source)
	{
		return true;
	}
	// PlanField sets Nested for each field of kind Struct, so it can be dereferenced here. An
	// array element lands here too: [{"X":1}] fills the struct as {"X":1} would, but [null] fails
	// below, because ConvertValue tests only the outer value for null.
	if (Source->Type == EJson::Object)
	{
		return FillStruct(*Source->AsObject(), *Field.Nested, Out, Settings);
	}
	if (Source->Type == EJson::String && Field.StructProperty->ImportText(*Source->AsString(), Out))
	{
		return true;
	}
	return Fail(Settings, TEXT("field %s takes an object or a string in the struct text form"),
	            *Field.Property->GetName());
}

/** Any other kind of field: a scalar's text through the field's own text import. */
bool ConvertByTextImport(const FJsonValue& Value, const FFieldPlan& Field, void* Out,
                         const FConversionSettings& Settings)
{
	const FJsonValue* Source = nullptr;
	if (!SingleValue(Value, Field, Settings, Source))
	{
		return false;
	}
	if (!Source)
	{
		return true;
	}
	FString Text;
	// The tests run left to right, so the import sees only text that a scalar produced: the number
	// 5 reaches the property as "5".
	if (!IsScalar(*Source) || !Source->TryGetString(Text) || !Field.Property->ImportText(*Text, Out))
	{
		return Fail(Settings, TEXT("field %s of type %s cannot take this value"), *Field.Property->GetName(),
		            *Field.Property->GetCPPType());
	}
	return true;
}

bool ConvertValue(const FJsonValue& Value, const FFieldPlan& Field, void* Out, const FConversionSettings& Settings)
{
	// Comes before the test for fixed-size arrays, so a null member is accepted for those fields
	// as well.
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
		// PlanField gives the kind Text only to an FStrProperty, whose value is an FString; the
		// cast relies on that.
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
		// Filtered fields are passed over before the member lookup, so strict mode does not report
		// a left-out field as missing.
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
	// The temporary plan lives until the end of this full expression, so the fields and nested
	// plans that FillStruct refers to stay valid throughout the fill.
	return FillStruct(*JsonObject, FStructFieldPlan(StructDefinition), OutStruct,
	                  MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}

// The flags are not tested against Property itself, since only FillStruct looks at them; they
// matter here just for the fields inside a struct property.
bool FJsonObjectConverter::JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, const FProperty* Property,
                                                void* OutValue, int64 CheckFlags, int64 SkipFlags, bool bStrictMode,
                                                FString* OutFailReason)
{
	checkf(Property && OutValue, TEXT("JsonValueToUProperty needs a property and a value to fill"));
	if (!JsonValue)
	{
		return true;
	}
	// Owns the nested plan that the planned field points to, so it must stay alive until
	// ConvertValue returns.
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
		// A text such as [1] is valid JSON and leaves no reader error, yet is no object; HasError
		// tells the two failures apart.
		if (OutFailReason)
		{
			*OutFailReason = Reader->HasError() ? Reader->GetErrorMessage()
			                                    : FString(TEXT("the top-level JSON value is not an object"));
		}
		return false;
	}
	// Uses the same plan that filtered the read, so whatever the fill looks up was kept in the
	// tree.
	return FillStruct(*Object, Plan, OutStruct, MakeSettings(CheckFlags, SkipFlags, bStrictMode, OutFailReason));
}
