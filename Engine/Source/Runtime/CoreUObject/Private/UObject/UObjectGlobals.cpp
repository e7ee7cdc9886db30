/*
 * Creates, names, finds and loads objects. StaticConstructObject_Internal allocates zeroed memory,
 * makes an FObjectInitializer current and runs the class constructor; the UObject base reads that
 * initializer and enters the object in the hash tables kept here. Finding resolves a path one part
 * at a time through the outer-and-name table. Loading tries that first, then asks the registered
 * package loaders and searches again.
 */
#include "UObject/UObjectGlobals.h"

#include "Logging/LogMacros.h"
#include "ObjectHash.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectArray.h"
#include "UObject/UnrealType.h"

#include <map>
#include <new>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogUObjectGlobals, Log, All)

namespace
{
// Innermost initializer on this thread; the others hang behind it through Previous. UObject's
// default constructor takes no arguments and learns its class, name and outer from here.
thread_local FObjectInitializer* GCurrentInitializer = nullptr;

// Name is the comparison index of an FName, so two names that share an index are the same key.
struct FOuterNameKey
{
	const UObject* Outer;
	uint32 Name;
	bool operator==(const FOuterNameKey& Other) const { return Outer == Other.Outer && Name == Other.Name; }
};
struct FOuterNameKeyHash
{
	size_t operator()(const FOuterNameKey& Key) const noexcept
	{
		// Multiplying spreads neighbouring name indices over the high bits before the pointer is
		// mixed in. Only the fields compared by operator== go in, so equal keys hash alike.
		return std::hash<const void*>()(Key.Outer) ^ (static_cast<size_t>(Key.Name) * 0x9E3779B97F4A7C15ull);
	}
};

std::unordered_map<FOuterNameKey, UObject*, FOuterNameKeyHash>& HashByOuterAndName()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Hash = new std::unordered_map<FOuterNameKey, UObject*, FOuterNameKeyHash>();
	return *Hash;
}

std::unordered_multimap<const UObject*, UObject*>& HashByOuter()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Hash = new std::unordered_multimap<const UObject*, UObject*>();
	return *Hash;
}

std::map<FString, FPackageLoader>& PackageLoaders()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Loaders = new std::map<FString, FPackageLoader>();
	return *Loaders;
}

// Next number to try for each class. All outers share it, so numbering does not restart in a new
// outer.
std::unordered_map<const UClass*, int32>& UniqueNameCounters()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Counters = new std::unordered_map<const UClass*, int32>();
	return *Counters;
}

/** Constructs the properties a Blueprint class added and copies the defaults of the archetype. */
void InitBlueprintProperties(UObject* Object, UClass* Class, bool bIsDefaultObject)
{
	// Stops at the first class not compiled from a Blueprint: native members were built by the C++
	// constructor and must not be initialised again.
	for (UClass* Current = Class; Current && Current->HasAnyClassFlags(CLASS_CompiledFromBlueprint);
	     Current = Current->GetSuperClass())
	{
		for (FProperty* Property : Current->GetChildProperties())
		{
			Property->InitializeValue(Property->ContainerPtrToValuePtr<void>(Object));
		}
	}
	// An instance copies the default object of its own class. A default object copies that of the
	// super class, since its own class has no finished one yet.
	UClass* ArchetypeClass = bIsDefaultObject ? Class->GetSuperClass() : Class;
	UObject* Archetype = ArchetypeClass ? ArchetypeClass->GetDefaultObject() : nullptr;
	if (!Archetype || Archetype == Object)
	{
		return;
	}
	// Uses the archetype class's list, not that of Class: a super class's default object has no
	// storage for properties that Class adds.
	for (FProperty* Property : ArchetypeClass->GetPropertyLink())
	{
		Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Object),
		                          Property->ContainerPtrToValuePtr<void>(Archetype));
	}
}
} // namespace

void ObjectHash::Add(UObject* Object)
{
	// Unnamed objects go into neither table, so they cannot be found by name or by outer.
	if (Object->GetFName().IsNone())
	{
		return;
	}
	HashByOuterAndName()[{Object->GetOuter(), Object->GetFName().GetComparisonIndex()}] = Object;
	HashByOuter().emplace(Object->GetOuter(), Object);
}

void ObjectHash::Remove(UObject* Object)
{
	auto& ByName = HashByOuterAndName();
	const auto It = ByName.find({Object->GetOuter(), Object->GetFName().GetComparisonIndex()});
	// Add overwrites an entry with the same outer and name, so the entry may by now belong to a
	// later object and must then stay.
	if (It != ByName.end() && It->second == Object)
	{
		ByName.erase(It);
	}
	auto Range = HashByOuter().equal_range(Object->GetOuter());
	for (auto Entry = Range.first; Entry != Range.second; ++Entry)
	{
		if (Entry->second == Object)
		{
			// Erasing invalidates Entry, so the loop has to end here. Add puts an object in once,
			// so there is no second match to look for.
			HashByOuter().erase(Entry);
			break;
		}
	}
}

UObject* ObjectHash::Find(const UObject* Outer, FName Name)
{
	const auto It = HashByOuterAndName().find({Outer, Name.GetComparisonIndex()});
	return It == HashByOuterAndName().end() ? nullptr : It->second;
}

void ObjectHash::GetObjectsWithOuter(const UObject* Outer, std::vector<UObject*>& Out)
{
	auto Range = HashByOuter().equal_range(Outer);
	for (auto Entry = Range.first; Entry != Range.second; ++Entry)
	{
		Out.push_back(Entry->second);
	}
}

// Writes the private fields directly and leaves the hash tables alone, so a change of outer has to
// go through UObjectInternal::SetOuter.
struct FObjectInternalAccess
{
	static void SetOuter(UObject* Object, UObject* NewOuter) { Object->OuterPrivate = NewOuter; }
	static void SetClass(UObject* Object, UClass* Class) { Object->ClassPrivate = Class; }
};

void UObjectInternal::SetOuter(UObject* Object, UObject* NewOuter)
{
	// The outer is part of the hash key: removal needs the old one and adding needs the new one,
	// so the write must stand between them.
	ObjectHash::Remove(Object);
	FObjectInternalAccess::SetOuter(Object, NewOuter);
	ObjectHash::Add(Object);
}

void UObjectInternal::SetClass(UObject* Object, UClass* Class)
{
	FObjectInternalAccess::SetClass(Object, Class);
}

void* UObjectInternal::AllocateObjectMemory(int32 Size, int32 Alignment)
{
	void* Memory = ::operator new(static_cast<size_t>(Size), std::align_val_t(static_cast<size_t>(Alignment)));
	// Blueprint properties lie in bytes that no C++ constructor writes, so they are zero until
	// InitializeValue runs.
	std::memset(Memory, 0, static_cast<size_t>(Size));
	return Memory;
}

// Alignment must be the value given to AllocateObjectMemory, because aligned new and delete have
// to agree on it.
void UObjectInternal::FreeObjectMemory(void* Memory, int32 Alignment)
{
	::operator delete(Memory, std::align_val_t(static_cast<size_t>(Alignment)));
}

// Visits the same classes as the first loop of InitBlueprintProperties, so each value initialised
// there is destroyed once. Must run before the object's destructor, while its class can still be
// read.
void UObjectInternal::DestroyBlueprintProperties(UObject* Object)
{
	for (UClass* Class = Object->GetClass(); Class && Class->HasAnyClassFlags(CLASS_CompiledFromBlueprint);
	     Class = Class->GetSuperClass())
	{
		for (FProperty* Property : Class->GetChildProperties())
		{
			Property->DestroyValue(Property->ContainerPtrToValuePtr<void>(Object));
		}
	}
}

// Leaves out the CLASS_Constructed check, the naming and the PostInitProperties call of
// StaticConstructObject_Internal, so types and packages can be made while the type system is still
// incomplete. Nothing here tests whether the name is taken; CreatePackage looks first.
template <typename T>
T* UObjectInternal::NewReflectionObject(UObject* Outer, FName Name, EObjectFlags Flags)
{
	void* Memory = AllocateObjectMemory(sizeof(T), alignof(T));
	UClass* Class = T::StaticClass();
	FObjectInitializer Initializer(static_cast<UObject*>(Memory), Class, Outer, Name, Flags);
	return new ((EInternal*)Memory) T;
}
// The template body is visible only in this source, so other sources can link just the types
// listed here. A new reflection type needs its own line.
template UClass* UObjectInternal::NewReflectionObject<UClass>(UObject*, FName, EObjectFlags);
template UScriptStruct* UObjectInternal::NewReflectionObject<UScriptStruct>(UObject*, FName, EObjectFlags);
template UFunction* UObjectInternal::NewReflectionObject<UFunction>(UObject*, FName, EObjectFlags);
template UDelegateFunction* UObjectInternal::NewReflectionObject<UDelegateFunction>(UObject*, FName, EObjectFlags);
template UEnum* UObjectInternal::NewReflectionObject<UEnum>(UObject*, FName, EObjectFlags);
template UPackage* UObjectInternal::NewReflectionObject<UPackage>(UObject*, FName, EObjectFlags);

FObjectInitializer::FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName,
                                       EObjectFlags InFlags)
    : Obj(InObj)
    , Class(InClass)
    , Outer(InOuter)
    , Name(InName)
    , Flags(InFlags)
    , Previous(GCurrentInitializer)
{
	GCurrentInitializer = this;
}

// Initializers must end in reverse order of creation, which scoped locals ensure. If a constructor
// creates another object, the inner initializer is current for that time and the outer one then
// returns.
FObjectInitializer::~FObjectInitializer()
{
	GCurrentInitializer = Previous;
}

FObjectInitializer& FObjectInitializer::Get()
{
	checkf(GCurrentInitializer, TEXT("No object is under construction: objects must be created with NewObject"));
	return *GCurrentInitializer;
}

FObjectInitializer* FObjectInitializer::GetCurrent()
{
	return GCurrentInitializer;
}

// Creates an object of any finished class. Name and outer are settled before the memory is
// allocated, because the UObject base constructor hashes the object under them. PostInitProperties
// comes last and so sees the Blueprint defaults already copied.
UObject* StaticConstructObject_Internal(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
	checkf(Class, TEXT("Constructing an object without a class"));
	checkf(Class->HasAnyClassFlags(CLASS_Constructed),
	       TEXT("Class %s is used before the engine has registered its types"), *Class->GetName());
	const bool bIsDefaultObject = (Flags & RF_ClassDefaultObject) != 0;
	// Default objects are exempt, since ProcessNewlyLoadedUObjects asks for one from every
	// registered class, abstract or not.
	checkf(!Class->HasAnyClassFlags(CLASS_Abstract) || bIsDefaultObject,
	       TEXT("Cannot create an object of abstract class %s"), *Class->GetName());
	checkf(Class->ClassConstructor, TEXT("Class %s has no constructor"), *Class->GetName());
	// Only packages may stand without an outer; other objects go to the transient package.
	if (!Outer && !Class->IsChildOf(UPackage::StaticClass()))
	{
		Outer = GetTransientPackage();
	}
	if (Name.IsNone())
	{
		Name = MakeUniqueObjectName(Outer, Class);
	}
	else
	{
		checkf(!ObjectHash::Find(Outer, Name), TEXT("An object named %s already exists in %s"), *Name.ToString(),
		       Outer ? *Outer->GetPathName() : TEXT("None"));
	}
	const int32 Alignment = std::max<int32>(Class->GetMinAlignment(), alignof(UObject));
	// The size comes from the class, not from sizeof, because a Blueprint class adds properties
	// behind the C++ object.
	void* Memory = UObjectInternal::AllocateObjectMemory(Class->GetPropertiesSize(), Alignment);
	UObject* Object = static_cast<UObject*>(Memory);
	{
		FObjectInitializer Initializer(Object, Class, Outer, Name, Flags);
		Class->ClassConstructor(Initializer);
	}
	if (Class->HasAnyClassFlags(CLASS_CompiledFromBlueprint))
	{
		InitBlueprintProperties(Object, Class, bIsDefaultObject);
	}
	Object->PostInitProperties();
	return Object;
}

// For a class Door whose counter is 0, this tries Door_0, then Door_1 if the first is taken in
// Outer. The counter moves on with each try, so a later call does not repeat a number even if the
// name was never used.
FName MakeUniqueObjectName(UObject* Outer, const UClass* Class)
{
	const FString Base = Class->GetName();
	int32& Counter = UniqueNameCounters()[Class];
	while (true)
	{
		const FName Candidate(Base + TEXT("_") + FString::FromInt(Counter++));
		if (!ObjectHash::Find(Outer, Candidate))
		{
			return Candidate;
		}
	}
}

UPackage* GetTransientPackage()
{
	static UPackage* TransientPackage = nullptr;
	if (!TransientPackage)
	{
		TransientPackage = CreatePackage(TEXT("/Engine/Transient"));
		// The static pointer is not a reference the collector can see, so the package is rooted to
		// keep it valid.
		TransientPackage->AddToRoot();
	}
	return TransientPackage;
}

UPackage* FindPackage(const TCHAR* PackageName)
{
	// FNAME_Find gives None for text that is not yet a name. Since None is never hashed, the
	// lookup then misses, and no name is added just by asking.
	UObject* Found = ObjectHash::Find(nullptr, FName(PackageName, FNAME_Find));
	return Found && Found->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(Found) : nullptr;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
	if (UPackage* Existing = FindPackage(PackageName))
	{
		return Existing;
	}
	return UObjectInternal::NewReflectionObject<UPackage>(nullptr, FName(PackageName), RF_Public);
}

UObject* StaticFindObject(UClass* Class, UObject* Outer, const TCHAR* Name)
{
	UObject* Found = nullptr;
	if (Outer)
	{
		Found = ObjectHash::Find(Outer, FName(Name, FNAME_Find));
	}
	else
	{
		// A path: "/Package/Name.Object:Subobject.Deeper"
		const FString Path(Name);
		int32 Start = 0;
		int32 Index = 0;
		// Runs one step past the last character so that the final part, which no separator
		// follows, is looked up too. "/Game/Map.World:Level" has 21 characters and gives Mid(0,
		// 9), Mid(10, 5) and Mid(16, 5). Each part is searched inside the object found before it,
		// the first one among objects without an outer.
		for (; Index <= Path.Len(); ++Index)
		{
			if (Index == Path.Len() || Path[Index] == u'.' || Path[Index] == u':')
			{
				const FString Part = Path.Mid(Start, Index - Start);
				Found = ObjectHash::Find(Found, FName(Part, FNAME_Find));
				if (!Found)
				{
					return nullptr;
				}
				Start = Index + 1;
			}
		}
	}
	return Found && (!Class || Found->IsA(Class)) ? Found : nullptr;
}

void RegisterPackageLoader(const FString& Name, FPackageLoader Loader)
{
	PackageLoaders()[Name] = std::move(Loader);
}

void UnregisterPackageLoader(const FString& Name)
{
	PackageLoaders().erase(Name);
}

UObject* StaticLoadObject(UClass* Class, const TCHAR* Path)
{
	if (!Path || !*Path)
	{
		return nullptr;
	}
	if (UObject* Found = StaticFindObject(Class, nullptr, Path))
	{
		return Found;
	}
	FString PackageName(Path);
	// "/Game/Map.World" becomes "/Game/Map". A path without a dot is kept whole.
	PackageName.Split(TEXT("."), &PackageName, nullptr);
	// Copy: a loader may register further loaders.
	const std::map<FString, FPackageLoader> Loaders = PackageLoaders();
	for (const auto& [LoaderName, Loader] : Loaders)
	{
		// A loader's success is not enough: the object must also be found with the right class, or
		// the next loader gets its turn. Loaders run in the sorted order of their names.
		if (Loader(PackageName))
		{
			if (UObject* Loaded = StaticFindObject(Class, nullptr, Path))
			{
				return Loaded;
			}
		}
	}
	return nullptr;
}

UClass* StaticLoadClass(UClass* BaseClass, const TCHAR* Path)
{
	// The cast relies on StaticLoadObject returning only objects that are a UClass. A null
	// BaseClass accepts any class.
	UClass* Class = static_cast<UClass*>(StaticLoadObject(UClass::StaticClass(), Path));
	if (Class && BaseClass && !Class->IsChildOf(BaseClass))
	{
		UE_LOG(LogUObjectGlobals, Warning, TEXT("%s is not a child class of %s"), Path, *BaseClass->GetName());
		return nullptr;
	}
	return Class;
}

// Walks the whole object array, so the cost grows with all objects and not with the matches.
// Default objects and those marked as garbage are included, as no flag is tested.
void GetObjectsOfClass(const UClass* Class, TArray<UObject*>& Results, bool bIncludeDerived)
{
	Results.Reset();
	for (int32 Index = 0; Index < GUObjectArray.GetObjectArrayNum(); ++Index)
	{
		const FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
		if (Item && Item->Object && Item->Object->GetClass() &&
		    (bIncludeDerived ? Item->Object->IsA(Class) : Item->Object->GetClass() == Class))
		{
			Results.Add(Item->Object);
		}
	}
}

void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results, bool bIncludeNestedObjects)
{
	Results.Reset();
	std::vector<UObject*> Found;
	ObjectHash::GetObjectsWithOuter(Outer, Found);
	// Found grows while we walk it when nested objects are wanted: index, do not iterate.
	for (size_t Index = 0; Index < Found.size(); ++Index)
	{
		Results.Add(Found[Index]);
		if (bIncludeNestedObjects)
		{
			ObjectHash::GetObjectsWithOuter(Found[Index], Found);
		}
	}
}

int32 GetNumObjects()
{
	return GUObjectArray.GetObjectCount();
}
