#pragma once

#include "UObject/Class.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Package.h"

/**
 * Parameter tables that the header tool's generated code hands to the object system, and the
 * functions that build reflected types from them.
 */
namespace UECodeGen_Private
{
enum class EPropertyGenFlags : uint8
{
	Str,
	Int,
	Bool,
	Byte,
	Enum,
	Object,
	Class,
	Struct,
	InlineMulticastDelegate,
};

struct FPropertyParams
{
	const char* NameUTF8;
	EPropertyGenFlags Kind;
	EPropertyFlags PropertyFlags;
	int32 Offset;
	/** Size of the C++ value (the underlying type's size for enums). */
	int32 ElementSize;
	/** Object: the property class. Class: the meta class. */
	UClass* (*ClassFunc)();
	UScriptStruct* (*ScriptStructFunc)();
	UEnum* (*EnumFunc)();
	UFunction* (*SignatureFunctionFunc)();
};

struct FFunctionParams
{
	UObject* (*OuterFunc)();
	const char* NameUTF8;
	const FPropertyParams* const* PropertyArray;
	int32 NumProperties;
	uint16 StructureSize;
	uint16 StructureAlignment;
	EFunctionFlags FunctionFlags;
};

struct FClassFunctionLinkInfo
{
	UFunction* (*CreateFuncPtr)();
	const char* FuncNameUTF8;
};

struct FClassParams
{
	UClass* (*ClassNoRegisterFunc)();
	const char* ClassConfigNameUTF8;
	UObject* (*const* DependencySingletonFuncArray)();
	int32 NumDependencySingletons;
	const FClassFunctionLinkInfo* FunctionLinkArray;
	int32 NumFunctions;
	const FPropertyParams* const* PropertyArray;
	int32 NumProperties;
	uint32 ClassFlags;
};

struct FStructParams
{
	UObject* (*OuterFunc)();
	const char* NameUTF8;
	const FPropertyParams* const* PropertyArray;
	int32 NumProperties;
	uint16 SizeOf;
	uint16 AlignOf;
	uint32 StructFlags;
};

struct FEnumeratorParam
{
	const char* NameUTF8;
	int64 Value;
};

struct FEnumParams
{
	UObject* (*OuterFunc)();
	const char* NameUTF8;
	const char* CppTypeUTF8;
	const FEnumeratorParam* EnumeratorParams;
	int32 NumEnumerators;
	uint8 CppForm;
	bool bIsBitFlags;
};

struct FPackageParams
{
	const char* NameUTF8;
	UObject* (*const* SingletonFuncArray)();
	int32 NumSingletons;
	uint32 PackageFlags;
	uint32 BodiesHash;
	uint32 DeclarationsHash;
};

COREUOBJECT_API void ConstructUFunction(UFunction*& OutFunction, const FFunctionParams& Params);
COREUOBJECT_API void ConstructUDelegateFunction(UFunction*& OutFunction, const FFunctionParams& Params);
COREUOBJECT_API void ConstructUEnum(UEnum*& OutEnum, const FEnumParams& Params);
COREUOBJECT_API void ConstructUScriptStruct(UScriptStruct*& OutStruct, const FStructParams& Params);
/** Finds the package object, stores it in OutPackage, flags it and builds its singletons in order. */
COREUOBJECT_API void ConstructUPackage(UPackage*& OutPackage, const FPackageParams& Params);
COREUOBJECT_API void ConstructUClass(UClass*& OutClass, const FClassParams& Params);
/** Builds a property from its table entry, owned by Owner. */
COREUOBJECT_API FProperty* ConstructProperty(UStruct* Owner, const FPropertyParams& Params);
/**
 * For classes written by hand (IMPLEMENT_INTRINSIC_CLASS): declares on Class a public Blueprint event
 * without parameters and without native code, which content implements and native code raises by name.
 */
COREUOBJECT_API UFunction* ConstructIntrinsicBlueprintEvent(UClass* Class, const char* NameUTF8);
} // namespace UECodeGen_Private

/** The objects a package's construction announced to the loader as top-level objects of that package. */
COREUOBJECT_API TArray<UObject*> GetCompiledInTopLevelObjects(const UPackage* Package);

COREUOBJECT_API UScriptStruct* GetStaticStruct(UScriptStruct* (*InRegister)(), UObject* StructOuter,
                                               const TCHAR* StructName);
COREUOBJECT_API UEnum* GetStaticEnum(UEnum* (*InRegister)(), UObject* EnumOuter, const TCHAR* EnumName);
