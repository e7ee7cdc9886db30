/*
 * Implements the reflection types that describe structs, functions, enums and classes at run time.
 * A UStruct owns the properties declared on it; StaticLink joins them with the inherited ones into
 * PropertyLink, which lookup, initialization, copying and destruction then walk. Script structs
 * prefer registered C++ value operations over that walk, and classes add function maps, native
 * entry points and a default object created on demand. Properties must therefore be added before
 * linking, and a super must be linked before its children.
 */
#include "UObject/Class.h"
#include "Containers/StringConv.h"

#include "Logging/LogMacros.h"
#include "ObjectHash.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <map>

IMPLEMENT_INTRINSIC_CLASS(UObject, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UField, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UStruct, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UScriptStruct, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UFunction, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UDelegateFunction, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UEnum, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UClass, TEXT("/Script/CoreUObject"), {})
IMPLEMENT_INTRINSIC_CLASS(UPackage, TEXT("/Script/CoreUObject"), {})

#define IMPLEMENT_REFLECTION_CONSTRUCTOR(TClass)                                                                       \
	void TClass::__DefaultConstructor(const FObjectInitializer& ObjectInitializer)                                     \
	{                                                                                                                  \
		new ((EInternal*)ObjectInitializer.GetObj()) TClass;                                                           \
	}
IMPLEMENT_REFLECTION_CONSTRUCTOR(UField)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UStruct)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UScriptStruct)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UFunction)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UDelegateFunction)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UEnum)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UClass)
IMPLEMENT_REFLECTION_CONSTRUCTOR(UPackage)

UStruct::~UStruct()
{
	// Deletes only the properties declared here. PropertyLink also holds pointers owned by the
	// supers, so deleting through it would free those twice.
	for (FProperty* Property : ChildProperties)
	{
		delete Property;
	}
}

// A struct counts as a child of itself. A null SomeBase matches nothing, because the loop ends
// before it would compare null.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
	{
		if (Struct == SomeBase)
		{
			return true;
		}
	}
	return false;
}

// Takes ownership of the property. It stays invisible to FindPropertyByName and the value methods
// until StaticLink runs.
void UStruct::AddCppProperty(FProperty* Property)
{
	checkf(Property, TEXT("Adding a null property to %s"), *GetName());
	ChildProperties.Add(Property);
}

void UStruct::StaticLink()
{
	// Starting from an empty list makes a repeated call harmless. The super's list is copied as it
	// is now, so properties linked into the super later do not show up here.
	PropertyLink.Reset();
	if (SuperStruct)
	{
		PropertyLink.Append(SuperStruct->GetPropertyLink());
	}
	PropertyLink.Append(ChildProperties);
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	// Inherited properties come first in the list, so one of them wins over a property of the same
	// name declared here.
	for (FProperty* Property : PropertyLink)
	{
		if (Property->GetFName() == InName)
		{
			return Property;
		}
	}
	return nullptr;
}

void UStruct::InitializeStruct(void* Dest) const
{
	// Dest must have room for PropertiesSize bytes. Clearing them all first also gives padding and
	// memory not covered by a property a known value.
	std::memset(Dest, 0, static_cast<size_t>(PropertiesSize));
	for (FProperty* Property : PropertyLink)
	{
		Property->InitializeValue(Property->ContainerPtrToValuePtr<void>(Dest));
	}
}

// Ends the lifetime of the values only; the memory itself remains the caller's to free.
void UStruct::DestroyStruct(void* Dest) const
{
	for (FProperty* Property : PropertyLink)
	{
		Property->DestroyValue(Property->ContainerPtrToValuePtr<void>(Dest));
	}
}

// Dest must already hold initialized values, as each property is assigned and not constructed.
// Bytes that belong to no property are left alone.
void UStruct::CopyScriptStruct(void* Dest, const void* Src) const
{
	for (FProperty* Property : PropertyLink)
	{
		Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Dest),
		                          Property->ContainerPtrToValuePtr<void>(Src));
	}
}

namespace
{
std::map<std::pair<uint32, uint32>, UScriptStruct::ICppStructOps*>& DeferredCppStructOps()
{
	// Leaked on purpose, like the name table: a program may end before start-up takes the value
	// operations out, and the map must still hold them then, not be destroyed under them.
	static auto* Ops = new std::map<std::pair<uint32, uint32>, UScriptStruct::ICppStructOps*>();
	return *Ops;
}
} // namespace

void UScriptStruct::DeferCppStructOps(FName PackageName, FName StructName, ICppStructOps* Ops)
{
	// The key is the package name plus the struct name, so equal struct names in two packages stay
	// apart. Registering the same pair again replaces the earlier entry.
	DeferredCppStructOps()[{PackageName.GetComparisonIndex(), StructName.GetComparisonIndex()}] = Ops;
}

UScriptStruct::ICppStructOps* UScriptStruct::FindDeferredCppStructOps(FName PackageName, FName StructName)
{
	const auto It = DeferredCppStructOps().find({PackageName.GetComparisonIndex(), StructName.GetComparisonIndex()});
	return It == DeferredCppStructOps().end() ? nullptr : It->second;
}

void UScriptStruct::InitializeStruct(void* Dest) const
{
	// With C++ operations the real constructor runs, which also sets up members that are not
	// reflected. Without them the value is built property by property. DestroyStruct and
	// CopyScriptStruct choose by the same test, so a value is built and destroyed in the same way.
	if (CppStructOps)
	{
		CppStructOps->Construct(Dest);
	}
	else
	{
		UStruct::InitializeStruct(Dest);
	}
}

void UScriptStruct::DestroyStruct(void* Dest) const
{
	if (CppStructOps)
	{
		CppStructOps->Destruct(Dest);
	}
	else
	{
		UStruct::DestroyStruct(Dest);
	}
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src) const
{
	if (CppStructOps)
	{
		CppStructOps->Copy(Dest, Src, 1);
	}
	else
	{
		UStruct::CopyScriptStruct(Dest, Src);
	}
}

FProperty* UFunction::GetReturnProperty() const
{
	for (FProperty* Property : ChildProperties)
	{
		if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return Property;
		}
	}
	return nullptr;
}

// Walks up the outer chain to the first object that is a class, and gives null for a function that
// lies directly in a package.
UClass* UFunction::GetOwnerClass() const
{
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (Outer->IsA(UClass::StaticClass()))
		{
			return static_cast<UClass*>(Outer);
		}
	}
	return nullptr;
}

// Derives the counters and offsets from the child properties, so it must run after the last
// parameter was added. ReturnValueOffset stays 0xFFFF when there is no return value.
void UFunction::FinishParameters()
{
	NumParms = 0;
	ReturnValueOffset = 0xFFFF;
	for (FProperty* Property : ChildProperties)
	{
		if (!Property->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		++NumParms;
		if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			ReturnValueOffset = static_cast<uint16>(Property->GetOffset_ForInternal());
		}
		else if (Property->HasAnyPropertyFlags(CPF_OutParm))
		{
			FunctionFlags = FunctionFlags | FUNC_HasOutParms;
		}
	}
}

// Compares the number, types and passing mode of the parameters in order, the return value
// included. Names and unrelated flags may differ. Two functions without parameters match, and a
// null Other never does.
bool UFunction::IsSignatureCompatibleWith(const UFunction* Other) const
{
	if (!Other)
	{
		return false;
	}
	constexpr EPropertyFlags ParmFlags = CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_ReferenceParm | CPF_ConstParm;
	const TArray<FProperty*>& Mine = GetChildProperties();
	const TArray<FProperty*>& Theirs = Other->GetChildProperties();
	if (Mine.Num() != Theirs.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < Mine.Num(); ++Index)
	{
		if (!Mine[Index]->SameType(Theirs[Index]) ||
		    (Mine[Index]->GetPropertyFlags() & ParmFlags) != (Theirs[Index]->GetPropertyFlags() & ParmFlags))
		{
			return false;
		}
	}
	return true;
}

void UEnum::SetEnums(const TArray<std::pair<FName, int64>>& InNames, ECppForm InCppForm)
{
	Names = InNames;
	CppForm = InCppForm;
	// Starting at -1 gives an empty enum a maximum entry of 0. With the values 0, 1 and 5 the
	// added entry is 6.
	int64 MaxValue = -1;
	for (const auto& [Name, Value] : Names)
	{
		MaxValue = std::max(MaxValue, Value);
	}
	const FString EnumName = GetName();
	// A regular enum EColor gets EColor_MAX; the other forms get EColor::EColor_MAX, in line with
	// their scoped entry names.
	const FString MaxName =
	    CppForm == ECppForm::Regular ? EnumName + TEXT("_MAX") : EnumName + TEXT("::") + EnumName + TEXT("_MAX");
	Names.Add({FName(MaxName), MaxValue + 1});
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].first : NAME_None;
}

// Cuts the scope off, so EColor::Red becomes Red, while an unscoped name comes back whole. An
// index out of range gives the text of NAME_None.
FString UEnum::GetNameStringByIndex(int32 Index) const
{
	const FString Full = GetNameByIndex(Index).ToString();
	FString Left;
	FString Right;
	return Full.Split(TEXT("::"), &Left, &Right) ? Right : Full;
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].second : INDEX_NONE;
}

// INDEX_NONE is -1, so the result alone cannot tell an unknown name from an entry whose value is
// -1.
int64 UEnum::GetValueByName(FName InName) const
{
	for (const auto& [Name, Value] : Names)
	{
		if (Name == InName)
		{
			return Value;
		}
	}
	return INDEX_NONE;
}

// When several names share a value, the first one declared is found.
int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		if (Names[Index].second == Value)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// The last entry is the maximum that SetEnums appended, so this is one above the largest declared
// value where that value is at least -1.
int64 UEnum::GetMaxEnumValue() const
{
	return Names.IsEmpty() ? 0 : Names.Last().second;
}

// The search begins with the class itself, so a native class returns itself.
UClass* UClass::GetNativeParent() const
{
	const UClass* Class = this;
	while (Class && !Class->HasAnyClassFlags(CLASS_Native))
	{
		Class = Class->GetSuperClass();
	}
	return const_cast<UClass*>(Class);
}

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	// Created on first use and cached. For a class Foo the object is named Default__Foo and placed
	// beside the class, or in the transient package when the class has no outer. With
	// bCreateIfNeeded false the result may be null.
	if (!ClassDefaultObject && bCreateIfNeeded)
	{
		UClass* MutableThis = const_cast<UClass*>(this);
		UObject* Outer = GetOuter() ? GetOuter() : GetTransientPackage();
		ClassDefaultObject =
		    StaticConstructObject_Internal(MutableThis, Outer, FName(FString(TEXT("Default__")) + GetName()),
		                                   RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject);
	}
	return ClassDefaultObject;
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName FuncName)
{
	FuncMap[FuncName] = Function;
}

UFunction* UClass::FindFunctionByName(FName InName, bool bIncludeSuper) const
{
	// Goes from this class upwards, so an override is found before the function it replaces.
	// Without bIncludeSuper the loop ends after one round.
	for (const UClass* Class = this; Class; Class = bIncludeSuper ? Class->GetSuperClass() : nullptr)
	{
		const auto It = Class->FuncMap.find(InName);
		if (It != Class->FuncMap.end())
		{
			return It->second;
		}
	}
	return nullptr;
}

TArray<UFunction*> UClass::GetOwnFunctions() const
{
	TArray<UFunction*> Functions;
	for (const auto& [Name, Function] : FuncMap)
	{
		Functions.Add(Function);
	}
	// Sorting by name makes the result independent of the map's own order.
	Functions.Sort([](const UFunction* A, const UFunction* B) { return A->GetName() < B->GetName(); });
	return Functions;
}

void UClass::AddNativeFunction(const TCHAR* InName, FNativeFuncPtr InPointer)
{
	const FName Name(InName);
	// Registering a name again replaces its pointer, so the table keeps one entry per name.
	for (auto& Entry : NativeFunctionLookupTable)
	{
		if (Entry.first == Name)
		{
			Entry.second = InPointer;
			return;
		}
	}
	NativeFunctionLookupTable.Add({Name, InPointer});
}

FNativeFuncPtr UClass::FindNativeFunction(FName InName) const
{
	for (const auto& Entry : NativeFunctionLookupTable)
	{
		if (Entry.first == InName)
		{
			return Entry.second;
		}
	}
	return nullptr;
}

void UClass::CallAddReferencedObjects(UObject* Object, FReferenceCollector& Collector) const
{
	// A class without a function of its own inherits its super's pointer: call each distinct one once.
	ClassAddReferencedObjectsType Last = nullptr;
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		// Comparing with the last pointer called is enough, because inherited pointers sit next to
		// each other in the chain: A, A, B, B calls A once and then B once.
		if (Class->ClassAddReferencedObjects && Class->ClassAddReferencedObjects != Last)
		{
			Last = Class->ClassAddReferencedObjects;
			Last(Object, Collector);
		}
	}
}

// Has to run before the class's native functions are constructed, as their construction looks the
// entry points up in this table.
void FNativeFunctionRegistrar::RegisterFunctions(UClass* Class, const FNameNativePtrPair* Pairs, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Class->AddNativeFunction(*UTF8ToFString(Pairs[Index].NameUTF8, std::strlen(Pairs[Index].NameUTF8)),
		                         Pairs[Index].Pointer);
	}
}
