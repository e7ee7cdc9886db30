#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReadFilter.h"
#include "Serialization/JsonReader.h"

/** Builds JSON trees from readers. */
class JSON_API FJsonSerializer
{
public:
	/**
	 * Reads the reader's whole text into a tree. Fails when the text is not valid JSON or its
	 * top-level value is not an object (a top-level array is read, but is not an object); OutObject
	 * is then left as it was and the reader's GetErrorMessage says what was wrong, if anything.
	 */
	static bool Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject);
	/** As above, keeping in the tree only what the filter chooses; the whole text is still checked. */
	static bool Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject,
	                        const IJsonReadFilter& Filter);
	/** Reads the reader's whole text into a tree whose top level is an object or an array. */
	static bool Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonValue>& OutValue);

private:
	static TSharedPtr<FJsonValue> ReadTree(TJsonReader<>& Reader, const IJsonReadFilter* Filter);
};
