#include "Dom/JsonObject.h"

#include "Dom/JsonTreeRelease.h"

namespace
{
// Below this many members a scan is cheaper than hashing the name.
constexpr size_t MaxMembersWithoutIndex = 8;
constexpr size_t FirstIndexSlotCount = 32;

uint32 HashIgnoringAsciiCase(std::u16string_view Name)
{
	uint32 Hash = 2166136261u;
	for (const TCHAR Ch : Name)
	{
		Hash = (Hash ^ FChar::ToLower(Ch)) * 16777619u;
	}
	return Hash;
}

bool EqualsIgnoringAsciiCase(std::u16string_view A, std::u16string_view B)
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

TSharedPtr<FJsonValue>& MemberValue(FJsonObjectMember& Member)
{
	return Member.Value;
}
} // namespace

FJsonObject::~FJsonObject()
{
	std::vector<TSharedPtr<FJsonValue>> Pending;
	FJsonTreeRelease::TakeContainers(Members, MemberValue, Pending);
	FJsonTreeRelease::ReleaseAll(Pending);
}

int32 FJsonObject::FindIndex(std::u16string_view FieldName, uint32 Hash) const
{
	if (Slots.empty())
	{
		for (size_t Index = 0; Index < Members.size(); ++Index)
		{
			if (EqualsIgnoringAsciiCase(Members[Index].Key.View(), FieldName))
			{
				return static_cast<int32>(Index);
			}
		}
		return INDEX_NONE;
	}
	const size_t Mask = Slots.size() - 1;
	for (size_t Slot = Hash & Mask; Slots[Slot] != INDEX_NONE; Slot = (Slot + 1) & Mask)
	{
		if (EqualsIgnoringAsciiCase(Members[static_cast<size_t>(Slots[Slot])].Key.View(), FieldName))
		{
			return Slots[Slot];
		}
	}
	return INDEX_NONE;
}

void FJsonObject::Rehash(size_t SlotCount)
{
	Slots.assign(SlotCount, INDEX_NONE);
	const size_t Mask = SlotCount - 1;
	for (size_t Index = 0; Index < Members.size(); ++Index)
	{
		size_t Slot = HashIgnoringAsciiCase(Members[Index].Key.View()) & Mask;
		while (Slots[Slot] != INDEX_NONE)
		{
			Slot = (Slot + 1) & Mask;
		}
		Slots[Slot] = static_cast<int32>(Index);
	}
}

const FJsonValue* FJsonObject::FindField(std::u16string_view FieldName) const
{
	const uint32 Hash = Slots.empty() ? 0 : HashIgnoringAsciiCase(FieldName);
	const int32 Index = FindIndex(FieldName, Hash);
	return Index == INDEX_NONE ? nullptr : Members[static_cast<size_t>(Index)].Value.Get();
}

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const uint32 Hash = Slots.empty() ? 0 : HashIgnoringAsciiCase(FieldName.View());
	const int32 Index = FindIndex(FieldName.View(), Hash);
	return Index == INDEX_NONE ? TSharedPtr<FJsonValue>() : Members[static_cast<size_t>(Index)].Value;
}

void FJsonObject::SetField(FString FieldName, TSharedPtr<FJsonValue> Value)
{
	const uint32 Hash = Slots.empty() ? 0 : HashIgnoringAsciiCase(FieldName.View());
	const int32 Existing = FindIndex(FieldName.View(), Hash);
	if (Existing != INDEX_NONE)
	{
		// The name may differ in case; the later spelling wins along with the later value.
		FJsonObjectMember& Member = Members[static_cast<size_t>(Existing)];
		Member.Key = MoveTemp(FieldName);
		Member.Value = MoveTemp(Value);
		return;
	}
	Members.push_back(FJsonObjectMember{MoveTemp(FieldName), MoveTemp(Value)});
	if (!Slots.empty())
	{
		if (Members.size() * 2 > Slots.size())
		{
			Rehash(Slots.size() * 2);
			return;
		}
		const size_t Mask = Slots.size() - 1;
		size_t Slot = Hash & Mask;
		while (Slots[Slot] != INDEX_NONE)
		{
			Slot = (Slot + 1) & Mask;
		}
		Slots[Slot] = static_cast<int32>(Members.size() - 1);
	}
	else if (Members.size() > MaxMembersWithoutIndex)
	{
		Rehash(FirstIndexSlotCount);
	}
}

void FJsonObject::Reserve(int32 Count)
{
	Members.reserve(static_cast<size_t>(Count > 0 ? Count : 0));
}
