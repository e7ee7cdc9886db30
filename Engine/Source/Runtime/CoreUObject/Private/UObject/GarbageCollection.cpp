/*
 * Frees objects that nothing keeps alive, by mark and sweep over GUObjectArray. CollectGarbage
 * marks the roots, asks the registered FGCObject holders for their references, then follows
 * outers, classes and properties until nothing new turns up. What stayed unmarked is destroyed in
 * separate passes. Holders enter and leave the shared list through their constructors and
 * destructor.
 */
#include "Logging/LogMacros.h"
#include "CoreGlobals.h"
#include "ObjectHash.h"
#include "UObject/Class.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "UObject/UObjectArray.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<FGCObject*>& Referencers()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* List = new std::vector<FGCObject*>();
	return *List;
}

class FReachabilityCollector final : public FReferenceCollector
{
public:
	explicit FReachabilityCollector(std::vector<uint8>& InReachable)
	    : Reachable(InReachable)
	{
	}

	void AddReferencedObject(UObject*& Object) override
	{
		if (!Object)
		{
			return;
		}
		// A reference to an object marked as garbage does not keep it: the reference is cleared.
		if (Object->IsGarbage() && !Object->IsRooted())
		{
			Object = nullptr;
			return;
		}
		Mark(Object);
	}

	// The byte is set before the push, so an object enters the stack once and reference cycles
	// end. Garbage marks are not tested here, so roots, outers and classes survive despite one.
	// Reachable is sized when a collection starts, so an object with a slot beyond that size must
	// not get here.
	void Mark(UObject* Object)
	{
		const int32 Index = Object->GetUniqueID();
		if (!Reachable[static_cast<size_t>(Index)])
		{
			Reachable[static_cast<size_t>(Index)] = 1;
			Pending.push_back(Object);
		}
	}

	void Drain()
	{
		// A work list instead of recursion: a long chain of references uses heap memory, not call
		// stack.
		while (!Pending.empty())
		{
			UObject* Object = Pending.back();
			Pending.pop_back();
			if (Object->GetOuter())
			{
				Mark(Object->GetOuter());
			}
			UClass* Class = Object->GetClass();
			if (!Class)
			{
				continue;
			}
			Mark(Class);
			for (FProperty* Property : Class->GetPropertyLink())
			{
				if (Property->ContainsObjectReference())
				{
					Property->AddReferencedObjectsInValue(Property->ContainerPtrToValuePtr<void>(Object), *this);
				}
			}
			Class->CallAddReferencedObjects(Object, *this);
		}
	}

private:
	std::vector<uint8>& Reachable;
	std::vector<UObject*> Pending;
};

bool IsPermanent(const UObject* Object)
{
	// Types, functions and packages belong to the engine and last until the program ends.
	return Object->IsA(UField::StaticClass()) || Object->IsA(UPackage::StaticClass());
}
} // namespace

FGCObject::FGCObject()
{
	Referencers().push_back(this);
}

// A copy is a holder of its own and needs its own list entry, or its references would go
// unreported.
FGCObject::FGCObject(const FGCObject&)
{
	Referencers().push_back(this);
}

FGCObject::~FGCObject()
{
	std::vector<FGCObject*>& List = Referencers();
	List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

TArray<FGCObject*> FGCObject::GetAllReferencers()
{
	TArray<FGCObject*> Result;
	for (FGCObject* Referencer : Referencers())
	{
		Result.Add(Referencer);
	}
	return Result;
}

void CollectGarbage(EObjectFlags KeepFlags)
{
	checkf(IsInGameThread(), TEXT("Garbage collection runs on the game thread only"));
	const int32 Num = GUObjectArray.GetObjectArrayNum();
	std::vector<uint8> Reachable(static_cast<size_t>(Num), 0);
	FReachabilityCollector Collector(Reachable);

	for (int32 Index = 0; Index < Num; ++Index)
	{
		FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
		UObject* Object = Item->Object;
		if (!Object)
		{
			continue;
		}
		if (Object->IsRooted() || IsPermanent(Object) || Object->HasAnyFlags(RF_ClassDefaultObject) ||
		    (KeepFlags != RF_NoFlags && Object->HasAnyFlags(KeepFlags)))
		{
			Collector.Mark(Object);
		}
	}
	// Copy: a holder's AddReferencedObjects must not be disturbed by holders created meanwhile.
	const std::vector<FGCObject*> Holders = Referencers();
	for (FGCObject* Holder : Holders)
	{
		Holder->AddReferencedObjects(Collector);
	}
	Collector.Drain();

	std::vector<UObject*> Unreachable;
	for (int32 Index = 0; Index < Num; ++Index)
	{
		FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
		if (Item->Object && !Reachable[static_cast<size_t>(Index)])
		{
			Item->Flags |= EInternalObjectFlags::Unreachable;
			Unreachable.push_back(Item->Object);
		}
	}
	// All objects begin destruction before the first one finishes it, and all finish before any
	// memory is freed, so a destroy handler can still read other dying objects.
	for (UObject* Object : Unreachable)
	{
		Object->ConditionalBeginDestroy();
	}
	for (UObject* Object : Unreachable)
	{
		Object->ConditionalFinishDestroy();
	}
	for (UObject* Object : Unreachable)
	{
		// Alignment and Blueprint values are found through the class, so both come before the
		// destructor. The formula must match the one in StaticConstructObject_Internal: a class
		// minimum of 16 against an alignof(UObject) of 8 gives 16 in both places.
		const int32 Alignment = std::max<int32>(Object->GetClass()->GetMinAlignment(), alignof(UObject));
		UObjectInternal::DestroyBlueprintProperties(Object);
		Object->~UObject();
		UObjectInternal::FreeObjectMemory(Object, Alignment);
	}
}
