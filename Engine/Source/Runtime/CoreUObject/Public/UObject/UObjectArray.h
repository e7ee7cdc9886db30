#pragma once

#include "CoreTypes.h"
#include "UObject/ObjectMacros.h"

#include <vector>

class UObject;

struct FUObjectItem
{
	UObject* Object = nullptr;
	/** Changes whenever the slot is reused, so stale weak references stop resolving. */
	int32 SerialNumber = 0;
	EInternalObjectFlags Flags = EInternalObjectFlags::None;
};

/** Every live object has a slot here; weak references name a slot and its serial number. Game thread only. */
class FUObjectArray
{
public:
	COREUOBJECT_API int32 AllocateIndex(UObject* Object);
	COREUOBJECT_API void FreeIndex(int32 Index);
	FUObjectItem* IndexToObject(int32 Index)
	{
		return Index >= 0 && Index < static_cast<int32>(Items.size()) ? &Items[static_cast<size_t>(Index)] : nullptr;
	}
	const FUObjectItem* IndexToObject(int32 Index) const
	{
		return Index >= 0 && Index < static_cast<int32>(Items.size()) ? &Items[static_cast<size_t>(Index)] : nullptr;
	}
	FUObjectItem* ObjectToItem(const UObject* Object);
	int32 GetObjectArrayNum() const { return static_cast<int32>(Items.size()); }
	COREUOBJECT_API int32 GetObjectCount() const;

private:
	// Never freed: objects stay reachable (and valid) while static destructors run at exit.
	std::vector<FUObjectItem>& Items = *new std::vector<FUObjectItem>();
	std::vector<int32>& FreeIndices = *new std::vector<int32>();
	int32 NextSerialNumber = 1;
	int32 LiveCount = 0;
};

extern COREUOBJECT_API FUObjectArray GUObjectArray;
