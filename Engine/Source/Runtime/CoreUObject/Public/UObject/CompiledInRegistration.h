#pragma once

#include "CoreTypes.h"

class UClass;
class UEnum;
class UPackage;
class UScriptStruct;

struct FClassRegistrationInfo
{
	/** The class object, made by the static-class function. */
	UClass* InnerSingleton = nullptr;
	/** The same class once its functions and properties are linked. */
	UClass* OuterSingleton = nullptr;
};

struct FStructRegistrationInfo
{
	UScriptStruct* OuterSingleton = nullptr;
};

struct FEnumRegistrationInfo
{
	UEnum* OuterSingleton = nullptr;
};

struct FPackageRegistrationInfo
{
	UPackage* OuterSingleton = nullptr;
};

struct FClassRegisterCompiledInInfo
{
	/** Class construction function: links functions and properties. */
	UClass* (*OuterRegister)();
	/** Static-class function: creates the class object. */
	UClass* (*InnerRegister)();
	/** Native name with prefix, such as "UHTTPHelper". */
	const TCHAR* Name;
	FClassRegistrationInfo* Info;
};

struct FStructRegisterCompiledInInfo
{
	/** Static-struct accessor. */
	UScriptStruct* (*OuterRegister)();
	/** Factory of the struct's value operations (a UScriptStruct::ICppStructOps*), or null. */
	void* (*CreateCppStructOps)();
	/** Reflected name without prefix, such as "LoginRequest". */
	const TCHAR* Name;
	FStructRegistrationInfo* Info;
};

struct FEnumRegisterCompiledInInfo
{
	UEnum* (*OuterRegister)();
	const TCHAR* Name;
	FEnumRegistrationInfo* Info;
};

/**
 * Queues a package's classes, structs and enums for the engine's start-up, which builds them.
 * Called by static initialisers; creates no reflection object.
 */
COREUOBJECT_API void RegisterCompiledInInfo(const TCHAR* PackageName, const FClassRegisterCompiledInInfo* ClassInfo,
                                            size_t NumClassInfo, const FStructRegisterCompiledInInfo* StructInfo,
                                            size_t NumStructInfo, const FEnumRegisterCompiledInInfo* EnumInfo,
                                            size_t NumEnumInfo);

/** Completes a registered class (functions, properties) if that has not happened yet. */
COREUOBJECT_API void EnsureClassConstructed(UClass* Class);

/** A static object of this type queues one list of registrations. */
struct FRegisterCompiledInInfo
{
	FRegisterCompiledInInfo(const TCHAR* PackageName, const FClassRegisterCompiledInInfo* ClassInfo,
	                        size_t NumClassInfo, const FStructRegisterCompiledInInfo* StructInfo, size_t NumStructInfo,
	                        const FEnumRegisterCompiledInInfo* EnumInfo, size_t NumEnumInfo)
	{
		RegisterCompiledInInfo(PackageName, ClassInfo, NumClassInfo, StructInfo, NumStructInfo, EnumInfo, NumEnumInfo);
	}
};
