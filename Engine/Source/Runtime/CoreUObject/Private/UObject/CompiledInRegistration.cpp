/*
 * Queues descriptions of natively compiled types and later turns them into live class, struct and
 * enum objects, batch by batch. RegisterCompiledInInfo stores them; ProcessNewlyLoadedUObjects
 * drains the queue, making bare class objects first, then packages, then enums and structs, then
 * class contents and default objects. A class object can come into being before its package, or
 * before UClass has a class object, so two waiting lists hold such classes until the missing piece
 * exists. The queue and lists are shared static state without locks.
 */
#include "UObject/CompiledInRegistration.h"
#include "CoreGlobals.h"

#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"
#include "Misc/StartupJournal.h"
#include "ObjectHash.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <unordered_map>
#include <vector>

namespace
{
// What one RegisterCompiledInInfo call announced. The entries are copied, so the caller's arrays
// may go away, but what the entries point to is still used when the queue is drained.
struct FPendingRegistration
{
	FString PackageName;
	std::vector<FClassRegisterCompiledInInfo> Classes;
	std::vector<FStructRegisterCompiledInInfo> Structs;
	std::vector<FEnumRegisterCompiledInInfo> Enums;
};

std::vector<FPendingRegistration>& PendingRegistrations()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Pending = new std::vector<FPendingRegistration>();
	return *Pending;
}

/** Classes made before their package existed, with the package name each belongs to. */
std::vector<std::pair<UClass*, FString>>& PendingClassOuters()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Pending = new std::vector<std::pair<UClass*, FString>>();
	return *Pending;
}

/** Class construction functions by class, so a class can complete its super class first. */
std::unordered_map<const UClass*, UClass* (*)()>& ClassConstructors()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Constructors = new std::unordered_map<const UClass*, UClass* (*)()>();
	return *Constructors;
}

/** Class objects made before UClass's own class object existed. */
std::vector<UClass*>& ClassesWithoutClass()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Classes = new std::vector<UClass*>();
	return *Classes;
}

// Turns true once the first batch has its packages and stays true. From then on
// GetPrivateStaticClassBody attaches a new class to its package at once.
bool GCompiledInTypesRegistered = false;

// Two names A and B give "A,B": the comma goes in front of each name but the first. A count of
// zero gives an empty string, so Names may then be null.
FString JoinNames(const TCHAR* const* Names, size_t Count)
{
	FString Result;
	for (size_t Index = 0; Index < Count; ++Index)
	{
		Result += (Index ? TEXT(",") : TEXT("")) + FString(Names[Index]);
	}
	return Result;
}

void AttachPendingClassOuters()
{
	// The shared list is emptied before CreatePackage runs, so a class that is queued meanwhile
	// lands in the fresh list and cannot invalidate this loop.
	std::vector<std::pair<UClass*, FString>> Pending;
	Pending.swap(PendingClassOuters());
	for (auto& [Class, PackageName] : Pending)
	{
		UObjectInternal::SetOuter(Class, CreatePackage(*PackageName));
	}
}
} // namespace

void RegisterCompiledInInfo(const TCHAR* PackageName, const FClassRegisterCompiledInInfo* ClassInfo,
                            size_t NumClassInfo, const FStructRegisterCompiledInInfo* StructInfo, size_t NumStructInfo,
                            const FEnumRegisterCompiledInInfo* EnumInfo, size_t NumEnumInfo)
{
	FPendingRegistration Registration;
	Registration.PackageName = PackageName;
	std::vector<const TCHAR*> ClassNames;
	std::vector<const TCHAR*> StructNames;
	std::vector<const TCHAR*> EnumNames;
	for (size_t Index = 0; Index < NumClassInfo; ++Index)
	{
		Registration.Classes.push_back(ClassInfo[Index]);
		ClassNames.push_back(ClassInfo[Index].Name);
	}
	for (size_t Index = 0; Index < NumStructInfo; ++Index)
	{
		const FStructRegisterCompiledInInfo& Info = StructInfo[Index];
		Registration.Structs.push_back(Info);
		StructNames.push_back(Info.Name);
		// The operations are handed over now, under package and struct name, ahead of the
		// OuterRegister call that waits for the queue to be drained.
		if (Info.CreateCppStructOps)
		{
			UScriptStruct::DeferCppStructOps(FName(PackageName), FName(Info.Name),
			                                 static_cast<UScriptStruct::ICppStructOps*>(Info.CreateCppStructOps()));
		}
	}
	for (size_t Index = 0; Index < NumEnumInfo; ++Index)
	{
		Registration.Enums.push_back(EnumInfo[Index]);
		EnumNames.push_back(EnumInfo[Index].Name);
	}
	PendingRegistrations().push_back(std::move(Registration));
	FStartupJournal::Record(FString::Printf(TEXT("RegisterCompiledInInfo %s classes=[%s] structs=[%s] enums=[%s]"),
	                                        PackageName, *JoinNames(ClassNames.data(), ClassNames.size()),
	                                        *JoinNames(StructNames.data(), StructNames.size()),
	                                        *JoinNames(EnumNames.data(), EnumNames.size())));
}

// Builds a class object without its functions and properties, which EnsureClassConstructed adds
// later. ReturnClass is assigned before the super, within and UClass functions are called, so code
// reached through them can already see this class through that reference.
void GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass,
                               void (*RegisterNativeFunc)(), uint32 InSize, uint32 InAlignment,
                               EClassFlags InClassFlags, const TCHAR* InConfigName,
                               UClass::ClassConstructorType InClassConstructor,
                               UClass::ClassAddReferencedObjectsType InClassAddReferencedObjects,
                               UClass* (*InSuperClassFn)(), UClass* (*InWithinClassFn)())
{
	// The class object is itself an object of class UClass, which may not exist yet: its class is
	// set once UClass's class object exists.
	void* Memory = UObjectInternal::AllocateObjectMemory(sizeof(UClass), alignof(UClass));
	{
		// UObject's default constructor reads its name and flags from the current initializer, so
		// this one must be alive around the placement new. Leaving the block restores the previous
		// one before other class functions run.
		FObjectInitializer Initializer(static_cast<UObject*>(Memory), nullptr, nullptr, FName(Name),
		                               RF_Public | RF_Standalone | RF_Transient);
		ReturnClass = new ((EInternal*)Memory) UClass;
	}
	UClass* NewClass = ReturnClass;
	NewClass->ClassConstructor = InClassConstructor;
	NewClass->ClassAddReferencedObjects = InClassAddReferencedObjects;
	NewClass->ClassFlags = InClassFlags | CLASS_Native;
	NewClass->ClassConfigName = FName(InConfigName);
	NewClass->SetPropertiesSize(static_cast<int32>(InSize));
	NewClass->SetMinAlignment(static_cast<int32>(InAlignment));

	UClass* SuperClass = InSuperClassFn ? InSuperClassFn() : nullptr;
	// A root class may name itself as its super. Linking it to itself would make a super chain
	// that never ends, and EnsureClassConstructed climbs that chain.
	if (SuperClass && SuperClass != NewClass)
	{
		NewClass->SetSuperStruct(SuperClass);
		NewClass->ClassFlags = NewClass->ClassFlags | (SuperClass->ClassFlags & CLASS_Inherit);
	}
	UClass* WithinClass = InWithinClassFn ? InWithinClassFn() : nullptr;
	NewClass->ClassWithin = WithinClass ? WithinClass : NewClass;

	// While this yields null, new classes wait in the list. The first call that gets a class
	// object sets it on the whole list and then empties it, so no class is handled twice.
	UClass* ClassClass = UClass::StaticClass();
	if (ClassClass)
	{
		UObjectInternal::SetClass(NewClass, ClassClass);
		for (UClass* Waiting : ClassesWithoutClass())
		{
			UObjectInternal::SetClass(Waiting, ClassClass);
		}
		ClassesWithoutClass().clear();
	}
	else
	{
		ClassesWithoutClass().push_back(NewClass);
	}

	PendingClassOuters().push_back({NewClass, FString(PackageName)});
	// Before the first batch is through, the class stays in the list for step 2 of
	// ProcessNewlyLoadedUObjects.
	if (GCompiledInTypesRegistered)
	{
		AttachPendingClassOuters();
	}
	if (RegisterNativeFunc)
	{
		RegisterNativeFunc();
	}
}

// Recurses to the super class first: for a chain A, B, C with A at the top, asking for C runs the
// functions of A, B and C in that order. The climb stops at null or at a class that already has
// CLASS_Constructed.
void EnsureClassConstructed(UClass* Class)
{
	if (!Class || Class->HasAnyClassFlags(CLASS_Constructed))
	{
		return;
	}
	EnsureClassConstructed(Class->GetSuperClass());
	const auto It = ClassConstructors().find(Class);
	// Classes enter this map in step 1 of ProcessNewlyLoadedUObjects, so a super class whose
	// registration has not been drained by then ends up here.
	checkf(It != ClassConstructors().end(), TEXT("Class %s was never registered"), *Class->GetName());
	It->second();
}

void ProcessNewlyLoadedUObjects()
{
	checkf(IsInGameThread(), TEXT("Types are registered on the game thread"));
	// Building types may announce more types. They go into the emptied queue and get a pass of
	// their own, so the loop ends only when a pass adds nothing.
	while (!PendingRegistrations().empty())
	{
		std::vector<FPendingRegistration> Registrations;
		Registrations.swap(PendingRegistrations());

		// 1. Create every queued class object through its static-class function.
		for (const FPendingRegistration& Registration : Registrations)
		{
			for (const FClassRegisterCompiledInInfo& Info : Registration.Classes)
			{
				UClass* Class = Info.InnerRegister();
				// InnerSingleton is the class as created; OuterSingleton is filled in step 3, once
				// the class is complete.
				Info.Info->InnerSingleton = Class;
				ClassConstructors()[Class] = Info.OuterRegister;
			}
		}
		// 2. Create the packages the lists name and put the classes into them.
		for (const FPendingRegistration& Registration : Registrations)
		{
			CreatePackage(*Registration.PackageName);
		}
		AttachPendingClassOuters();
		GCompiledInTypesRegistered = true;

		// 3. Enums and structs, then the classes' functions and properties, then their default objects.
		for (const FPendingRegistration& Registration : Registrations)
		{
			for (const FEnumRegisterCompiledInInfo& Info : Registration.Enums)
			{
				Info.OuterRegister();
			}
			for (const FStructRegisterCompiledInInfo& Info : Registration.Structs)
			{
				Info.OuterRegister();
			}
		}
		for (const FPendingRegistration& Registration : Registrations)
		{
			for (const FClassRegisterCompiledInInfo& Info : Registration.Classes)
			{
				EnsureClassConstructed(Info.Info->InnerSingleton);
				Info.Info->OuterSingleton = Info.Info->InnerSingleton;
			}
		}
		// Default objects need a loop of their own: StaticConstructObject_Internal insists on
		// CLASS_Constructed, and a constructor may create objects of other classes in the batch.
		// GetDefaultObject is called here for its side effect.
		for (const FPendingRegistration& Registration : Registrations)
		{
			for (const FClassRegisterCompiledInInfo& Info : Registration.Classes)
			{
				Info.Info->OuterSingleton->GetDefaultObject();
			}
		}
	}
}

// Already true during step 3 of the first batch, so it says that the packages exist, not that
// properties and default objects are finished.
bool AreCompiledInTypesRegistered()
{
	return GCompiledInTypesRegistered;
}
