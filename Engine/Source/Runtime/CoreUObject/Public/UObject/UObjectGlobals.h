#pragma once

#include "Containers/Array.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Package.h"

class UWorld;

/**
 * What a constructor of an object is building: the object's memory, class, outer, name and
 * flags. NewObject pushes one for the duration of the constructor; UObject's constructor reads it.
 */
class COREUOBJECT_API FObjectInitializer
{
public:
	FObjectInitializer(UObject* InObj, UClass* InClass, UObject* InOuter, FName InName, EObjectFlags InFlags);
	~FObjectInitializer();
	FObjectInitializer(const FObjectInitializer&) = delete;
	FObjectInitializer& operator=(const FObjectInitializer&) = delete;

	UObject* GetObj() const { return Obj; }
	UClass* GetClass() const { return Class; }
	UObject* GetOuter() const { return Outer; }
	FName GetName() const { return Name; }
	EObjectFlags GetFlags() const { return Flags; }

	/** The initializer of the innermost object under construction on this thread. */
	static FObjectInitializer& Get();
	static FObjectInitializer* GetCurrent();

private:
	UObject* Obj;
	UClass* Class;
	UObject* Outer;
	FName Name;
	EObjectFlags Flags;
	FObjectInitializer* Previous;
};

/** Allocates zero-filled memory of the class's size, runs the class's constructor and copies Blueprint defaults. */
COREUOBJECT_API UObject* StaticConstructObject_Internal(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);

template <typename T>
T* NewObject(UObject* Outer, UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags)
{
	checkf(Class, TEXT("NewObject with a null class"));
	checkf(Class->IsChildOf(T::StaticClass()), TEXT("NewObject: %s is not a %s"), *Class->GetName(),
	       *T::StaticClass()->GetName());
	return static_cast<T*>(StaticConstructObject_Internal(Class, Outer, Name, Flags));
}

template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage())
{
	return NewObject<T>(Outer, T::StaticClass());
}

/** Finds an object by outer and name, or by full path ("/Script/Pkg.Name") when Outer is null. */
COREUOBJECT_API UObject* StaticFindObject(UClass* Class, UObject* Outer, const TCHAR* Name);
template <typename T>
T* FindObject(UObject* Outer, const TCHAR* Name)
{
	return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name));
}

/**
 * Loads what a path names: finds it, or else asks the registered package loaders (content) to
 * load its package first. Null when nothing provides it.
 */
COREUOBJECT_API UObject* StaticLoadObject(UClass* Class, const TCHAR* Path);
COREUOBJECT_API UClass* StaticLoadClass(UClass* BaseClass, const TCHAR* Path);
template <typename T>
UClass* LoadClass(const TCHAR* Path)
{
	return StaticLoadClass(T::StaticClass(), Path);
}
/** A package loader: given a package name, creates its objects and returns whether it knew the package. */
using FPackageLoader = TFunction<bool(const FString& PackageName)>;
COREUOBJECT_API void RegisterPackageLoader(const FString& Name, FPackageLoader Loader);
COREUOBJECT_API void UnregisterPackageLoader(const FString& Name);

/**
 * Destroys every object that nothing reachable refers to. Roots: rooted objects, the reflection
 * objects (types, functions, packages), class default objects and FGCObject holders; references
 * are followed through reflected object properties, each class's AddReferencedObjects and outers.
 * A reference to an object marked as garbage is cleared, not followed. Game thread only.
 */
COREUOBJECT_API void CollectGarbage(EObjectFlags KeepFlags = RF_NoFlags);
COREUOBJECT_API void GetObjectsOfClass(const UClass* Class, TArray<UObject*>& Results, bool bIncludeDerived = true);
COREUOBJECT_API int32 GetNumObjects();
/** The objects whose outer is Outer, and with bIncludeNestedObjects those inside them too. */
COREUOBJECT_API void GetObjectsWithOuter(const UObject* Outer, TArray<UObject*>& Results,
                                         bool bIncludeNestedObjects = true);

/** Unique name for a new object of a class in an outer: "<Class>_<N>". */
COREUOBJECT_API FName MakeUniqueObjectName(UObject* Outer, const UClass* Class);

/**
 * Engine-wide notifications around the object system. Raised and handled on the game thread; the
 * handlers run newest first (see TMulticastDelegate).
 */
struct COREUOBJECT_API FCoreUObjectDelegates
{
	DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const FString& /* MapName */);
	/** Raised by a map load before it tears the current world down, with the name of the map being loaded. */
	static FPreLoadMapDelegate PreLoadMap;

	DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld* /* LoadedWorld */);
	/**
	 * Raised at the end of a map load with the loaded world, or null when the load failed; also at the
	 * end of a seamless travel, which raises no PreLoadMap.
	 */
	static FPostLoadMapDelegate PostLoadMapWithWorld;
};

/** The engine's start-up step that turns every queued compiled-in registration into reflected types. */
COREUOBJECT_API void ProcessNewlyLoadedUObjects();
/** Whether ProcessNewlyLoadedUObjects has run. */
COREUOBJECT_API bool AreCompiledInTypesRegistered();

template <class T>
void InternalConstructor(const FObjectInitializer& X)
{
	T::__DefaultConstructor(X);
}

/** Creates a native class object on its first request; its package is attached when registration runs. */
COREUOBJECT_API void GetPrivateStaticClassBody(const TCHAR* PackageName, const TCHAR* Name, UClass*& ReturnClass,
                                               void (*RegisterNativeFunc)(), uint32 InSize, uint32 InAlignment,
                                               EClassFlags InClassFlags, const TCHAR* InConfigName,
                                               UClass::ClassConstructorType InClassConstructor,
                                               UClass::ClassAddReferencedObjectsType InClassAddReferencedObjects,
                                               UClass* (*InSuperClassFn)(), UClass* (*InWithinClassFn)());

#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage, TRequiredAPI)                                       \
private:                                                                                                               \
	TClass& operator=(TClass&&);                                                                                       \
	TClass& operator=(const TClass&);                                                                                  \
                                                                                                                       \
public:                                                                                                                \
	typedef TSuperClass Super;                                                                                         \
	typedef TClass ThisClass;                                                                                          \
	static constexpr EClassFlags StaticClassFlags = EClassFlags(TStaticFlags);                                         \
	static TRequiredAPI UClass* StaticClass();                                                                         \
	static const TCHAR* StaticPackage()                                                                                \
	{                                                                                                                  \
		return TPackage;                                                                                               \
	}

#define DEFINE_DEFAULT_CONSTRUCTOR_CALL(TClass)                                                                        \
	static void __DefaultConstructor(const FObjectInitializer& X)                                                      \
	{                                                                                                                  \
		new ((EInternal*)X.GetObj()) TClass;                                                                           \
	}

#define DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(TClass)                                                     \
	static void __DefaultConstructor(const FObjectInitializer& X)                                                      \
	{                                                                                                                  \
		new ((EInternal*)X.GetObj()) TClass(X);                                                                        \
	}

/**
 * A native class written by hand in the engine (no header tool): its registration, its class
 * object and a step (a braced block that sees `UClass* Class`) that adds functions and properties
 * while the class is completed.
 */
#define DECLARE_CLASS_INTRINSIC(TClass, TSuperClass, TStaticFlags, TPackage)                                           \
	DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage, )                                                       \
	DEFINE_DEFAULT_CONSTRUCTOR_CALL(TClass)

#define IMPLEMENT_INTRINSIC_CLASS(TClass, TPackageName, ...)                                                           \
	UClass* TClass::StaticClass()                                                                                      \
	{                                                                                                                  \
		static UClass* Class = nullptr;                                                                                \
		if (!Class)                                                                                                    \
		{                                                                                                              \
			GetPrivateStaticClassBody(                                                                                 \
			    TPackageName, TEXT(#TClass) + 1, Class, nullptr, sizeof(TClass), alignof(TClass),                      \
			    TClass::StaticClassFlags | CLASS_Intrinsic, TClass::StaticConfigName(), &InternalConstructor<TClass>,  \
			    &TClass::AddReferencedObjects, &TClass::Super::StaticClass, &UObject::StaticClass);                    \
		}                                                                                                              \
		return Class;                                                                                                  \
	}                                                                                                                  \
	UClass* Z_Construct_UClass_##TClass##_NoRegister()                                                                 \
	{                                                                                                                  \
		return TClass::StaticClass();                                                                                  \
	}                                                                                                                  \
	static UClass* Z_Construct_UClass_##TClass()                                                                       \
	{                                                                                                                  \
		static UClass* Constructed = nullptr;                                                                          \
		if (!Constructed)                                                                                              \
		{                                                                                                              \
			UClass* Class = TClass::StaticClass();                                                                     \
			EnsureClassConstructed(Class->GetSuperClass());                                                            \
			[](UClass * Class) __VA_ARGS__(Class);                                                                     \
			Class->StaticLink();                                                                                       \
			Class->ClassFlags = Class->ClassFlags | CLASS_Constructed;                                                 \
			Constructed = Class;                                                                                       \
		}                                                                                                              \
		return Constructed;                                                                                            \
	}                                                                                                                  \
	static FClassRegistrationInfo Z_Registration_Info_UClass_##TClass;                                                 \
	static const FClassRegisterCompiledInInfo Z_CompiledInClassInfo_##TClass[] = {                                     \
	    {Z_Construct_UClass_##TClass, TClass::StaticClass, TEXT(#TClass), &Z_Registration_Info_UClass_##TClass}};      \
	static FRegisterCompiledInInfo Z_CompiledInDefer_##TClass(TPackageName, Z_CompiledInClassInfo_##TClass, 1,         \
	                                                          nullptr, 0, nullptr, 0);
