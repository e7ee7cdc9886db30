/*
 * Keeps an object's members in a vector in insertion order and finds them by name. While Slots is
 * empty a lookup scans Members; past sixteen members, Slots holds a hash table of indices into
 * that vector. The lookups and SetField hash the name when the table exists and then go through
 * FindIndex. Members are added or replaced but not removed, so a probe can stop at the first free
 * slot.
 */
#include "Dom/JsonObject.h"

#include "Dom/JsonTreeRelease.h"

namespace
{
// Up to this many members a scan (which mostly compares lengths) is cheaper than hashing the name.
constexpr size_t MaxMembersWithoutIndex = 16;
// Table sizes must be powers of two, because probing masks with size minus one; growth by doubling
// keeps that true.
constexpr size_t FirstIndexSlotCount = 64;
// Most objects are small; one allocation covers them.
constexpr size_t FirstMemberCapacity = 8;

// Lower-cases each unit so that names which NamesEqual treats as the same also hash the same; the
// two must fold case alike.
uint32 HashIgnoringAsciiCase(std::u16string_view Name)
{
	uint32 Hash = 2166136261u;
	for (const TCHAR Ch : Name)
	{
		Hash = (Hash ^ FChar::ToLower(Ch)) * 16777619u;
	}
	// The slot is taken from the low bits, which the multiplications above mix the least.
	Hash ^= Hash >> 15;
	Hash *= 0x2C1B3C6Du;
	Hash ^= Hash >> 12;
	return Hash;
}

} // namespace

FJsonObject::~FJsonObject()
{
	std::vector<TSharedPtr<FJsonValue>> Pending;
	FJsonTreeRelease::TakeContainers(Members, FJsonTreeRelease::MemberValue, Pending);
	FJsonTreeRelease::ReleaseAll(Pending);
}

// Hash matters only once the table exists, so callers pass 0 before that. The probe ends because
// SetField keeps at least half of the slots free.
int32 FJsonObject::FindIndex(std::u16string_view FieldName, uint32 Hash) const
{
	if (Slots.empty())
	{
		for (size_t Index = 0; Index < Members.size(); ++Index)
		{
			if (NamesEqual(Members[Index].Key.View(), FieldName))
			{
				return static_cast<int32>(Index);
			}
		}
		return INDEX_NONE;
	}
	const size_t Mask = Slots.size() - 1;
	for (size_t Slot = Hash & Mask; Slots[Slot].Member != INDEX_NONE; Slot = (Slot + 1) & Mask)
	{
		if (Slots[Slot].Hash == Hash &&
		    NamesEqual(Members[static_cast<size_t>(Slots[Slot].Member)].Key.View(), FieldName))
		{
			return Slots[Slot].Member;
		}
	}
	return INDEX_NONE;
}

void FJsonObject::Insert(int32 Member, uint32 Hash)
{
	const size_t Mask = Slots.size() - 1;
	size_t Slot = Hash & Mask;
	while (Slots[Slot].Member != INDEX_NONE)
	{
		Slot = (Slot + 1) & Mask;
	}
	Slots[Slot] = FSlot{Member, Hash};
}

// The first build has to hash each name; later growth reuses the hashes stored in the old slots.
void FJsonObject::Rehash(size_t SlotCount)
{
	std::vector<FSlot> Old = MoveTemp(Slots);
	Slots.assign(SlotCount, FSlot());
	if (Old.empty())
	{
		for (size_t Index = 0; Index < Members.size(); ++Index)
		{
			Insert(static_cast<int32>(Index), HashIgnoringAsciiCase(Members[Index].Key.View()));
		}
		return;
	}
	for (const FSlot& Slot : Old)
	{
		if (Slot.Member != INDEX_NONE)
		{
			Insert(Slot.Member, Slot.Hash);
		}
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
	if (Members.capacity() == 0)
	{
		Members.reserve(FirstMemberCapacity);
	}
	Members.push_back(FJsonObjectMember{MoveTemp(FieldName), MoveTemp(Value)});
	const int32 NewIndex = static_cast<int32>(Members.size() - 1);
	if (!Slots.empty())
	{
		// Grows once more than half the slots would be used: the 33rd member gives 66 > 64, so 64
		// slots become 128. The old table lacks the new member, hence the Insert afterwards.
		if (Members.size() * 2 > Slots.size())
		{
			Rehash(Slots.size() * 2);
		}
		Insert(NewIndex, Hash);
	}
	else if (Members.size() > MaxMembersWithoutIndex)
	{
		// The first build walks Members, which already holds the new one, so a further Insert here
		// would index it twice.
		Rehash(FirstIndexSlotCount);
	}
}
