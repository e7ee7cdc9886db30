#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

class FProperty;
class UStruct;

/**
 * Copies JSON objects into reflected structs by field name.
 *
 * The struct's fields are visited in declaration order; each takes the member whose name equals the
 * field's name ignoring ASCII letter case. A field without a member, or whose member is null, keeps
 * its value. Text fields take strings as they are, numbers as FString::SanitizeFloat(Value, 0),
 * booleans as "true" or "false", an object as the empty string, and from a non-empty array its first
 * element (a null, object or array element giving the empty string); an empty array changes nothing.
 * A nested struct field is filled from an object by the same rules, or from a string by the
 * engine's struct text import ("(Member=Value,...)"); a number or a boolean cannot fill it. Other
 * fields take a string, number or boolean through their own text import. When a field cannot be
 * converted the fill stops there: fields before it keep what was written, the call returns false.
 *
 * CheckFlags, when not 0, limits the fill to fields with any of those property flags; fields with
 * any of SkipFlags are left out. In strict mode a field without a member, and an array of other
 * than one element for a single-valued field, fail the conversion. OutFailReason, when given,
 * receives a short explanation of a failure. Nothing is logged.
 */
class JSONUTILITIES_API FJsonObjectConverter
{
public:
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, const UStruct* StructDefinition,
	                                void* OutStruct, int64 CheckFlags = 0, int64 SkipFlags = 0,
	                                bool bStrictMode = false, FString* OutFailReason = nullptr);

	template <typename OutStructType>
	static bool JsonObjectToUStruct(const TSharedRef<FJsonObject>& JsonObject, OutStructType* OutStruct,
	                                int64 CheckFlags = 0, int64 SkipFlags = 0, bool bStrictMode = false,
	                                FString* OutFailReason = nullptr)
	{
		return JsonObjectToUStruct(JsonObject, OutStructType::StaticStruct(), OutStruct, CheckFlags, SkipFlags,
		                           bStrictMode, OutFailReason);
	}

	/**
	 * Reads the whole text as JSON first and fills the struct only when the text is valid JSON whose
	 * top-level value is an object; otherwise the struct is not touched and the call returns false.
	 * Members that no field takes are checked but never built, so their size costs no memory.
	 */
	template <typename OutStructType>
	static bool JsonObjectStringToUStruct(const FString& JsonString, OutStructType* OutStruct, int64 CheckFlags = 0,
	                                      int64 SkipFlags = 0, bool bStrictMode = false,
	                                      FString* OutFailReason = nullptr)
	{
		return JsonTextToUStruct(JsonString, OutStructType::StaticStruct(), OutStruct, CheckFlags, SkipFlags,
		                         bStrictMode, OutFailReason);
	}

	/** Converts one value into the property's value at OutValue, by the rules above. A null value changes nothing. */
	static bool JsonValueToUProperty(const TSharedPtr<FJsonValue>& JsonValue, const FProperty* Property, void* OutValue,
	                                 int64 CheckFlags = 0, int64 SkipFlags = 0, bool bStrictMode = false,
	                                 FString* OutFailReason = nullptr);

private:
	static bool JsonTextToUStruct(const FString& JsonString, const UStruct* StructDefinition, void* OutStruct,
	                              int64 CheckFlags, int64 SkipFlags, bool bStrictMode, FString* OutFailReason);
};
