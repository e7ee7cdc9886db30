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

	/** The name comparison of members: equal ignoring ASCII letter case, every other code unit identical. */
	static bool NamesEqual(std::u16string_view A, std::u16string_view B)
	{
		if (A.size() != B.size())
		{
			return false;
		}
		for (size_t Index = 0; Index < A.size(); ++Index)
		{
			if (A[Index] != B[Index] && FChar::ToLower(A[Index]) != FChar::ToLower(B[Index]))
			{
				return false;
			}
		}
		return true;
	}

private:
	friend struct FJsonTreeRelease;

	struct FSlot
	{
		int32 Member = INDEX_NONE;
		uint32 Hash = 0;
	};

	int32 FindIndex(std::u16string_view FieldName, uint32 Hash) const;
	void Insert(int32 Member, uint32 Hash);
	void Rehash(size_t SlotCount);

	std::vector<FJsonObjectMember> Members;
	/** Open-addressing index into Members (Member == INDEX_NONE: a free slot), once a scan would be too long. */
	std::vector<FSlot> Slots;
};
