/*
 * Implements the identity, marks and life cycle of objects. Construction takes class, name, outer
 * and flags from the current FObjectInitializer; destruction gives back the hash entries and the
 * array slot. The garbage, root and unreachable marks live in the GUObjectArray item, where the
 * collector and weak pointers also look. Functions are looked up through the class, and
 * ProcessEvent runs them.
 */
#include "UObject/Object.h"
#include "UObject/Stack.h"

#include "Logging/LogMacros.h"
#include "ObjectHash.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectArray.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogScriptCore, Log, All)

UObject::UObject()
{
	InitFromInitializer(FObjectInitializer::Get());
}

UObject::UObject(const FObjectInitializer& ObjectInitializer)
{
	InitFromInitializer(ObjectInitializer);
}

void UObject::InitFromInitializer(const FObjectInitializer& ObjectInitializer)
{
	checkf(ObjectInitializer.GetObj() == this,
	       TEXT("An object of class %s was constructed outside NewObject (or its UObject base is not its first base)"),
	       ObjectInitializer.GetClass() ? *ObjectInitializer.GetClass()->GetName() : TEXT("?"));
	ClassPrivate = ObjectInitializer.GetClass();
	NamePrivate = ObjectInitializer.GetName();
	OuterPrivate = ObjectInitializer.GetOuter();
	ObjectFlags = ObjectInitializer.GetFlags();
	// ObjectHash::Add reads the outer and the name, so the fields above must be filled before the
	// object is hashed.
	InternalIndex = GUObjectArray.AllocateIndex(this);
	ObjectHash::Add(this);
}

UObject::~UObject()
{
	// The entry is looked up by the current outer and name. Changing either without rehashing
	// would leave a dangling pointer in the tables, and UObjectInternal::SetOuter keeps to this by
	// removing and adding again.
	ObjectHash::Remove(this);
	GUObjectArray.FreeIndex(InternalIndex);
	InternalIndex = INDEX_NONE;
}

void UObject::__DefaultConstructor(const FObjectInitializer& ObjectInitializer)
{
	new ((EInternal*)ObjectInitializer.GetObj()) UObject;
}

void UObject::operator delete(void* Pointer)
{
	FDebug::FatalError(TEXT("An object was deleted with delete; objects are freed by the garbage collector"));
}

// Climbs to the outermost object. The result is null if that one is not a package; a package
// without an outer returns itself.
UPackage* UObject::GetPackage() const
{
	const UObject* Top = this;
	while (Top->GetOuter())
	{
		Top = Top->GetOuter();
	}
	return const_cast<UPackage*>(static_cast<const UPackage*>(Top->IsA(UPackage::StaticClass()) ? Top : nullptr));
}

// Builds the path from the outside in, leaving out StopOuter and all above it. With World in
// package /Game/Map, Level in World and Door in Level, Door gives "/Game/Map.World:Level.Door":
// only Level has an outer that sits directly in a package, so only it gets the colon.
FString UObject::GetPathName(const UObject* StopOuter) const
{
	if (this == StopOuter)
	{
		return TEXT("None");
	}
	const UObject* Outer = GetOuter();
	if (!Outer || Outer == StopOuter)
	{
		return GetName();
	}
	// A subobject of a top-level object (one whose outer is a package) follows a ':'.
	const bool bOuterIsTopLevel = Outer->GetOuter() && !Outer->GetOuter()->GetOuter() &&
	                              Outer->GetOuter()->IsA(UPackage::StaticClass()) &&
	                              !Outer->IsA(UPackage::StaticClass());
	return Outer->GetPathName(StopOuter) + (bOuterIsTopLevel ? TEXT(":") : TEXT(".")) + GetName();
}

FString UObject::GetFullName() const
{
	return (GetClass() ? GetClass()->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName();
}

bool UObject::IsA(const UClass* SomeBase) const
{
	return SomeBase && GetClass() && GetClass()->IsChildOf(SomeBase);
}

// Only sets a mark. IsValid turns false at once, while the memory stays until a collection finds
// the object unreachable.
void UObject::MarkAsGarbage()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		Item->Flags |= EInternalObjectFlags::Garbage;
	}
}

void UObject::ClearGarbage()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		Item->Flags &= ~EInternalObjectFlags::Garbage;
	}
}

bool UObject::IsGarbage() const
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex);
	return Item && EnumHasAnyFlags(Item->Flags, EInternalObjectFlags::Garbage);
}

bool UObject::IsUnreachable() const
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex);
	return Item && EnumHasAnyFlags(Item->Flags, EInternalObjectFlags::Unreachable);
}

void UObject::AddToRoot()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		Item->Flags |= EInternalObjectFlags::RootSet;
	}
}

void UObject::RemoveFromRoot()
{
	if (FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex))
	{
		Item->Flags &= ~EInternalObjectFlags::RootSet;
	}
}

bool UObject::IsRooted() const
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(InternalIndex);
	return Item && EnumHasAnyFlags(Item->Flags, EInternalObjectFlags::RootSet);
}

UFunction* UObject::FindFunction(FName InName) const
{
	return GetClass() ? GetClass()->FindFunctionByName(InName) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
	UFunction* Function = FindFunction(InName);
	if (!Function)
	{
		UE_LOG(LogScriptCore, Fatal, TEXT("Failed to find function %s in %s"), *InName.ToString(), *GetFullName());
	}
	return Function;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
	checkf(Function, TEXT("ProcessEvent on %s without a function"), *GetFullName());
	checkf(Parms || Function->ParmsSize == 0, TEXT("ProcessEvent of %s on %s without its parameters"),
	       *Function->GetName(), *GetFullName());
	// Native code wins if a function has both. Parms is one block that also holds the return
	// value: an offset of 8 makes Result point at Parms + 8, and 0xFFFF passes null.
	if (Function->Func)
	{
		FFrame Stack(this, Function, Parms);
		void* Result =
		    Function->ReturnValueOffset != 0xFFFF ? static_cast<uint8*>(Parms) + Function->ReturnValueOffset : nullptr;
		Function->Func(this, Stack, Result);
	}
	else if (Function->ScriptBody)
	{
		Function->ScriptBody(this, Parms);
	}
	// Neither native code nor a Blueprint body: an event nobody implemented runs nothing.
}

UWorld* UObject::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	// Each outer is asked in turn, so an answer can only come from a class that overrides this. A
	// chain without one ends in null.
	return GetOuter() ? GetOuter()->GetWorld() : nullptr;
}

void UObject::BeginDestroy()
{
	SetFlags(RF_BeginDestroyed);
}

void UObject::FinishDestroy()
{
	SetFlags(RF_FinishDestroyed);
}

// Returns false without a call if destruction has already begun. The base BeginDestroy sets the
// flag, so testing it afterwards shows whether an override passed the call on.
// ConditionalFinishDestroy works the same way with its own flag.
bool UObject::ConditionalBeginDestroy()
{
	if (HasAnyFlags(RF_BeginDestroyed))
	{
		return false;
	}
	BeginDestroy();
	checkf(HasAnyFlags(RF_BeginDestroyed), TEXT("%s did not call Super::BeginDestroy"), *GetFullName());
	return true;
}

bool UObject::ConditionalFinishDestroy()
{
	if (HasAnyFlags(RF_FinishDestroyed))
	{
		return false;
	}
	FinishDestroy();
	checkf(HasAnyFlags(RF_FinishDestroyed), TEXT("%s did not call Super::FinishDestroy"), *GetFullName());
	return true;
}

// Reads the mark through the object itself, so Test must be null or point to an object not yet
// freed. FWeakObjectPtr is the way to hold one across a collection.
bool IsValid(const UObject* Test)
{
	return Test && !Test->IsGarbage();
}
