#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"

#include <cstddef>

class FObjectInitializer;
class FReferenceCollector;
class UClass;
class UFunction;
class UPackage;
class UWorld;

/**
 * Base of every garbage-collected object. Objects are made by NewObject and destroyed by the
 * garbage collector, never by new and delete. The object system runs on the game thread only.
 */
class COREUOBJECT_API UObject
{
public:
	typedef UObject ThisClass;
	typedef UObject Super;
	typedef UObject WithinClass;
	static constexpr EClassFlags StaticClassFlags = CLASS_Native;
	static UClass* StaticClass();
	static const TCHAR* StaticPackage() { return TEXT("/Script/CoreUObject"); }
	static const TCHAR* StaticConfigName() { return TEXT("Engine"); }
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	/** Reports references that reflection does not see; each native class may add its own. */
	static void AddReferencedObjects(UObject* This, FReferenceCollector& Collector) {}

	UObject();
	explicit UObject(const FObjectInitializer& ObjectInitializer);
	virtual ~UObject();

	UObject(const UObject&) = delete;
	UObject& operator=(const UObject&) = delete;

	static void* operator new(size_t, EInternal* Memory) { return Memory; }
	static void operator delete(void*, EInternal*) {}
	/** Objects are freed by the garbage collector; deleting one is a bug. */
	static void operator delete(void* Pointer);
	static void* operator new(size_t) = delete;

	UClass* GetClass() const { return ClassPrivate; }
	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	UObject* GetOuter() const { return OuterPrivate; }
	/** The package at the end of the outer chain. */
	UPackage* GetPackage() const;
	UPackage* GetOutermost() const { return GetPackage(); }
	/** "/Package/Path.Object", subobjects after ":" */
	FString GetPathName(const UObject* StopOuter = nullptr) const;
	/** Class name, a space, then the path name. */
	FString GetFullName() const;

	bool IsA(const UClass* SomeBase) const;
	template <typename T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}

	EObjectFlags GetFlags() const { return ObjectFlags; }
	bool HasAnyFlags(EObjectFlags Flags) const { return (ObjectFlags & Flags) != 0; }
	void SetFlags(EObjectFlags Flags) { ObjectFlags = ObjectFlags | Flags; }
	void ClearFlags(EObjectFlags Flags) { ObjectFlags = ObjectFlags & ~Flags; }
	bool IsTemplate() const { return HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject); }
	int32 GetUniqueID() const { return InternalIndex; }

	/** Flags the object for destruction: weak references stop resolving and IsValid fails. */
	void MarkAsGarbage();
	void ClearGarbage();
	bool IsGarbage() const;
	bool IsUnreachable() const;
	void AddToRoot();
	void RemoveFromRoot();
	bool IsRooted() const;

	/** The function of that name on this object's class, the most-derived definition first. */
	UFunction* FindFunction(FName InName) const;
	/** As FindFunction; a name that is not found is a fatal error. */
	UFunction* FindFunctionChecked(FName InName) const;
	/**
	 * Runs a reflected function with a parameter block laid out as the function's parameters:
	 * its native entry point, or the body a Blueprint class gave it, or nothing when it has neither.
	 */
	virtual void ProcessEvent(UFunction* Function, void* Parms);

	/** The world this object lives in, through its outers; none for objects outside any world. */
	virtual UWorld* GetWorld() const;

	virtual void PostInitProperties() {}
	/** First step of destruction; the object must release what it holds. */
	virtual void BeginDestroy();
	/** Last step before the destructor. */
	virtual void FinishDestroy();
	bool ConditionalBeginDestroy();
	bool ConditionalFinishDestroy();

private:
	friend class FUObjectArray;
	friend class FObjectInitializer;
	friend UObject* StaticConstructObject_Internal(UClass*, UObject*, FName, EObjectFlags);
	friend struct FObjectInternalAccess;
	void InitFromInitializer(const FObjectInitializer& ObjectInitializer);

	EObjectFlags ObjectFlags = RF_NoFlags;
	int32 InternalIndex = INDEX_NONE;
	UClass* ClassPrivate = nullptr;
	FName NamePrivate;
	UObject* OuterPrivate = nullptr;
};

/** True for a live object: not null and not marked as garbage. */
COREUOBJECT_API bool IsValid(const UObject* Test);
