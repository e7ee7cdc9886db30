/*
 * Turns the static parameter tables of compiled-in types into live packages, classes, structs,
 * enums, functions and properties. Each construct function that takes an output pointer creates
 * its object on the first request and returns early afterwards. Types can refer to each other, so
 * building one may call back into the functions for others or for itself; that is why the output
 * pointer or the constructed flag is set before the members are built. Top-level objects are also
 * recorded by package for later listing.
 */
#include "UObject/CodeGen.h"

#include "Containers/StringConv.h"
#include "ObjectHash.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <unordered_map>

namespace
{
// The tables hold names as zero-terminated UTF-8, which is converted before the FName is made.
FName NameFromUTF8(const char* Text)
{
	return FName(UTF8ToFString(Text, std::strlen(Text)));
}

std::unordered_map<const UPackage*, TArray<UObject*>>& TopLevelObjects()
{
	// Leaked on purpose: registries outlive every static destructor that might still use them.
	static auto* Objects = new std::unordered_map<const UPackage*, TArray<UObject*>>();
	return *Objects;
}

void AddParameters(UStruct* Owner, const UECodeGen_Private::FPropertyParams* const* Properties, int32 Num)
{
	for (int32 Index = 0; Index < Num; ++Index)
	{
		// ConstructProperty may build the enum, class, struct or signature that a property refers
		// to, so adding members can set off further construction.
		Owner->AddCppProperty(UECodeGen_Private::ConstructProperty(Owner, *Properties[Index]));
	}
}

template <typename FunctionType>
void ConstructFunctionCommon(UFunction*& OutFunction, const UECodeGen_Private::FFunctionParams& Params)
{
	// A function is built once; later calls leave the existing object in place.
	if (OutFunction)
	{
		return;
	}
	// Functions without an outer callback are created with a null outer, and GetOwnerClass then
	// finds no class for them.
	UObject* Outer = Params.OuterFunc ? Params.OuterFunc() : nullptr;
	UFunction* Function = UObjectInternal::NewReflectionObject<FunctionType>(Outer, NameFromUTF8(Params.NameUTF8),
	                                                                         RF_Public | RF_Standalone | RF_Transient);
	// Published before the parameters are added, so that a request for the same function in the
	// meantime gets this object and not a second one.
	OutFunction = Function;
	Function->FunctionFlags = Params.FunctionFlags;
	Function->ParmsSize = Params.StructureSize;
	Function->SetPropertiesSize(Params.StructureSize);
	// A zero alignment in the table counts as 1, the smallest that later rounding can work with.
	Function->SetMinAlignment(Params.StructureAlignment ? Params.StructureAlignment : 1);
	AddParameters(Function, Params.PropertyArray, Params.NumProperties);
	Function->StaticLink();
	Function->FinishParameters();
	if (Function->HasAnyFunctionFlags(FUNC_Native))
	{
		UClass* OwnerClass = Function->GetOwnerClass();
		// The entry point comes from the owner's native table, so RegisterFunctions must have
		// filled it by now. A native function that has no owner class, or is not in that table,
		// stops at the check.
		Function->Func = OwnerClass ? OwnerClass->FindNativeFunction(Function->GetFName()) : nullptr;
		checkf(Function->Func, TEXT("Native function %s has no registered entry point"), *Function->GetName());
	}
}
} // namespace

FProperty* UECodeGen_Private::ConstructProperty(UStruct* Owner, const FPropertyParams& Params)
{
	const FName Name = NameFromUTF8(Params.NameUTF8);
	// The kind decides which callback is used. Only the byte case accepts a missing one, because a
	// plain byte has no enum; the enum, object, class, struct and delegate cases call theirs
	// without a test.
	switch (Params.Kind)
	{
		case EPropertyGenFlags::Str:
			return new FStrProperty(Owner, Name, Params.PropertyFlags, Params.Offset);
		case EPropertyGenFlags::Int:
			return new FIntProperty(Owner, Name, Params.PropertyFlags, Params.Offset);
		case EPropertyGenFlags::Bool:
			return new FBoolProperty(Owner, Name, Params.PropertyFlags, Params.Offset);
		case EPropertyGenFlags::Byte:
			return new FByteProperty(Owner, Name, Params.PropertyFlags, Params.Offset,
			                         Params.EnumFunc ? Params.EnumFunc() : nullptr);
		case EPropertyGenFlags::Enum:
			return new FEnumProperty(Owner, Name, Params.PropertyFlags, Params.Offset, Params.ElementSize,
			                         Params.EnumFunc());
		case EPropertyGenFlags::Object:
			return new FObjectProperty(Owner, Name, Params.PropertyFlags, Params.Offset, Params.ClassFunc());
		case EPropertyGenFlags::Class:
			return new FClassProperty(Owner, Name, Params.PropertyFlags, Params.Offset, Params.ClassFunc());
		case EPropertyGenFlags::Struct:
			return new FStructProperty(Owner, Name, Params.PropertyFlags, Params.Offset, Params.ScriptStructFunc());
		case EPropertyGenFlags::InlineMulticastDelegate:
			return new FMulticastInlineDelegateProperty(Owner, Name, Params.PropertyFlags, Params.Offset,
			                                            Params.SignatureFunctionFunc());
	}
	checkNoEntry();
}

void UECodeGen_Private::ConstructUFunction(UFunction*& OutFunction, const FFunctionParams& Params)
{
	ConstructFunctionCommon<UFunction>(OutFunction, Params);
}

void UECodeGen_Private::ConstructUDelegateFunction(UFunction*& OutFunction, const FFunctionParams& Params)
{
	ConstructFunctionCommon<UDelegateFunction>(OutFunction, Params);
}

void UECodeGen_Private::ConstructUEnum(UEnum*& OutEnum, const FEnumParams& Params)
{
	if (OutEnum)
	{
		return;
	}
	// Unlike for functions, the outer callback is required here and in ConstructUScriptStruct.
	UObject* Outer = Params.OuterFunc();
	UEnum* Enum = UObjectInternal::NewReflectionObject<UEnum>(Outer, NameFromUTF8(Params.NameUTF8),
	                                                          RF_Public | RF_Standalone | RF_Transient);
	OutEnum = Enum;
	TArray<std::pair<FName, int64>> Names;
	for (int32 Index = 0; Index < Params.NumEnumerators; ++Index)
	{
		Names.Add({NameFromUTF8(Params.EnumeratorParams[Index].NameUTF8), Params.EnumeratorParams[Index].Value});
	}
	Enum->CppType = UTF8ToFString(Params.CppTypeUTF8, std::strlen(Params.CppTypeUTF8));
	Enum->bIsBitFlags = Params.bIsBitFlags;
	// The table's entries go in as they are, and SetEnums appends the maximum entry after them,
	// using the name the enum already has.
	Enum->SetEnums(Names, static_cast<UEnum::ECppForm>(Params.CppForm));
}

void UECodeGen_Private::ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params)
{
	if (OutStruct)
	{
		return;
	}
	UObject* Outer = Params.OuterFunc();
	const FName Name = NameFromUTF8(Params.NameUTF8);
	UScriptStruct* Struct =
	    UObjectInternal::NewReflectionObject<UScriptStruct>(Outer, Name, RF_Public | RF_Standalone | RF_Transient);
	OutStruct = Struct;
	Struct->StructFlags = EStructFlags(Params.StructFlags | STRUCT_Native);
	// The operations are looked up by the names of the outer and the struct, so they must have
	// been deferred under exactly that pair earlier. If none are found, the struct falls back to
	// handling its values property by property.
	Struct->SetCppStructOps(UScriptStruct::FindDeferredCppStructOps(Outer->GetFName(), Name));
	Struct->SetPropertiesSize(Params.SizeOf);
	Struct->SetMinAlignment(Params.AlignOf);
	AddParameters(Struct, Params.PropertyArray, Params.NumProperties);
	Struct->StaticLink();
}

void UECodeGen_Private::ConstructUPackage(UPackage*& OutPackage, const FPackageParams& Params)
{
	if (OutPackage)
	{
		return;
	}
	// The engine creates the package while it processes the registrations; create it here should a
	// caller ask before that, rather than use a missing object.
	UPackage* Package = CreatePackage(*UTF8ToFString(Params.NameUTF8, std::strlen(Params.NameUTF8)));
	// Set before the singletons run, since they may ask for this package as their outer.
	OutPackage = Package;
	Package->SetPackageFlags(Params.PackageFlags);
	for (int32 Index = 0; Index < Params.NumSingletons; ++Index)
	{
		UObject* Singleton = Params.SingletonFuncArray[Index]();
		// Keeps only objects that lie directly in the package. A delegate signature nested in a
		// class, for example, is constructed by the call above but not listed.
		if (Singleton && Singleton->GetOuter() == Package)
		{
			TopLevelObjects()[Package].AddUnique(Singleton);
		}
	}
}

void UECodeGen_Private::ConstructUClass(UClass*& OutClass, const FClassParams& Params)
{
	// A non-null pointer is not enough for classes: a class can exist in registered form before
	// its members are built, so the flag decides.
	if (OutClass && OutClass->HasAnyClassFlags(CLASS_Constructed))
	{
		return;
	}
	for (int32 Index = 0; Index < Params.NumDependencySingletons; ++Index)
	{
		Params.DependencySingletonFuncArray[Index]();
	}
	UClass* NewClass = Params.ClassNoRegisterFunc();
	OutClass = NewClass;
	// The dependencies may have led back here and finished this class already. Going on would add
	// its functions and properties a second time.
	if (NewClass->HasAnyClassFlags(CLASS_Constructed))
	{
		return;
	}
	// The super must be complete first, because StaticLink below copies its property list.
	EnsureClassConstructed(NewClass->GetSuperClass());
	// The flag is set before the members are built. A function parameter or property that refers
	// to this class then returns at the top and does not recurse without end.
	NewClass->ClassFlags = NewClass->ClassFlags | EClassFlags(Params.ClassFlags) | CLASS_Constructed;
	if (Params.ClassConfigNameUTF8)
	{
		NewClass->ClassConfigName = NameFromUTF8(Params.ClassConfigNameUTF8);
	}
	for (int32 Index = 0; Index < Params.NumFunctions; ++Index)
	{
		UFunction* Function = Params.FunctionLinkArray[Index].CreateFuncPtr();
		NewClass->AddFunctionToFunctionMap(Function, NameFromUTF8(Params.FunctionLinkArray[Index].FuncNameUTF8));
	}
	AddParameters(NewClass, Params.PropertyArray, Params.NumProperties);
	NewClass->StaticLink();
}

// Creates an event without parameters and with no FUNC_Native flag, so no entry point is looked
// up. There is no early return: a second call with the same name makes a new function and replaces
// the map entry.
UFunction* UECodeGen_Private::ConstructIntrinsicBlueprintEvent(UClass* Class, const char* NameUTF8)
{
	const FName Name = NameFromUTF8(NameUTF8);
	UFunction* Event =
	    UObjectInternal::NewReflectionObject<UFunction>(Class, Name, RF_Public | RF_Standalone | RF_Transient);
	Event->FunctionFlags = FUNC_Event | FUNC_BlueprintEvent | FUNC_Public;
	Event->StaticLink();
	Event->FinishParameters();
	Class->AddFunctionToFunctionMap(Event, Name);
	return Event;
}

// Returns a copy of the list, which is empty for a package that has not been constructed through
// ConstructUPackage.
TArray<UObject*> GetCompiledInTopLevelObjects(const UPackage* Package)
{
	const auto It = TopLevelObjects().find(Package);
	return It == TopLevelObjects().end() ? TArray<UObject*>() : It->second;
}

UScriptStruct* GetStaticStruct(UScriptStruct* (*InRegister)(), UObject* StructOuter, const TCHAR* StructName)
{
	// Nothing is cached here; whether repeated calls give the same object depends on InRegister.
	// GetStaticEnum works the same way.
	return InRegister();
}

UEnum* GetStaticEnum(UEnum* (*InRegister)(), UObject* EnumOuter, const TCHAR* EnumName)
{
	return InRegister();
}
