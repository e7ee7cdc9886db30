#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonValue.h"

#include <string_view>
#include <vector>

/** One named member of a JSON object. */
struct FJsonObjectMember
{
	FString Key;
	TSharedPtr<FJsonValue> Value;
};

/**
 * A JSON object: named members, each name unique ignoring ASCII letter case (A-Z equal a-z, every
 * other character must be identical). Setting a member whose name already exists in another case
 * replaces that member, name and value. Members keep the order in which they were first set.
 */
class JSON_API FJsonObject
{
public:
	FJsonObject() = default;
	~FJsonObject();
	FJsonObject(const FJsonObject&) = delete;
	FJsonObject& operator=(const FJsonObject&) = delete;

	/** The member's value, or null when no member has that name. */
	TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;
	/** Like TryGetField without touching the reference count; the pointer lives as long as the member. */
	const FJsonValue* FindField(std::u16string_view FieldName) const;
	bool HasField(const FString& FieldName) const { return FindField(FieldName.View()) != nullptr; }

	void SetField(FString FieldName, TSharedPtr<FJsonValue> Value);

	int32 Num() const { return static_cast<int32>(Members.size()); }
	bool IsEmpty() const { return Members.empty(); }
	auto begin() const { return Members.cbegin(); }
	auto end() const { return Members.cend(); }

	void Reserve(int32 Count);

private:
	friend struct FJsonTreeRelease;

	int32 FindIndex(std::u16string_view FieldName, uint32 Hash) const;
	void Rehash(size_t SlotCount);

	std::vector<FJsonObjectMember> Members;
	/** Open-addressing index into Members (INDEX_NONE = free slot), kept once an object outgrows a short scan. */
	std::vector<int32> Slots;
};
