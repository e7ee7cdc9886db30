/*
 * Gives each live object a slot and a serial number, and lets weak pointers test whether the
 * object they were made from is still there. Slots are reused while serial numbers count on, so
 * only the pair identifies an object.
 */
#include "UObject/UObjectArray.h"

#include "Misc/AssertionMacros.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

FUObjectArray GUObjectArray;

int32 FUObjectArray::AllocateIndex(UObject* Object)
{
	int32 Index;
	if (!FreeIndices.empty())
	{
		Index = FreeIndices.back();
		FreeIndices.pop_back();
	}
	else
	{
		Index = static_cast<int32>(Items.size());
		Items.emplace_back();
	}
	FUObjectItem& Item = Items[static_cast<size_t>(Index)];
	Item.Object = Object;
	Item.SerialNumber = NextSerialNumber++;
	Item.Flags = EInternalObjectFlags::None;
	++LiveCount;
	return Index;
}

void FUObjectArray::FreeIndex(int32 Index)
{
	FUObjectItem* Item = IndexToObject(Index);
	checkf(Item && Item->Object, TEXT("Freeing object slot %d that holds no object"), Index);
	Item->Object = nullptr;
	Item->SerialNumber = 0;
	Item->Flags = EInternalObjectFlags::None;
	FreeIndices.push_back(Index);
	--LiveCount;
}

FUObjectItem* FUObjectArray::ObjectToItem(const UObject* Object)
{
	return Object ? IndexToObject(Object->GetUniqueID()) : nullptr;
}

int32 FUObjectArray::GetObjectCount() const
{
	return LiveCount;
}

FWeakObjectPtr::FWeakObjectPtr(const UObject* Object)
{
	if (Object)
	{
		const FUObjectItem* Item = GUObjectArray.IndexToObject(Object->GetUniqueID());
		checkf(Item && Item->Object == Object, TEXT("Weak reference to an object the object array does not hold"));
		ObjectIndex = Object->GetUniqueID();
		ObjectSerialNumber = Item->SerialNumber;
	}
}

// Suppose an object in slot 5 with serial 40 is freed and a new one takes the slot with serial 41.
// A weak pointer holding 5 and 40 then finds an object, but the serials differ and it returns
// null.
UObject* FWeakObjectPtr::Get(bool bEvenIfGarbage) const
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(ObjectIndex);
	if (!Item || !Item->Object || Item->SerialNumber != ObjectSerialNumber)
	{
		return nullptr;
	}
	if (!bEvenIfGarbage &&
	    EnumHasAnyFlags(Item->Flags, EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable))
	{
		return nullptr;
	}
	return Item->Object;
}

// Serial 0 counts as never set rather than stale. A target merely marked as garbage is not stale
// either.
bool FWeakObjectPtr::IsStale() const
{
	return ObjectSerialNumber != 0 && Get(true) == nullptr;
}
