#pragma once

#include "UObject/Object.h"

/** Outermost object of a set of objects; "/Script/<Module>" holds a module's reflected types. */
class COREUOBJECT_API UPackage : public UObject
{
public:
	typedef UPackage ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UObject Super;
	static UClass* StaticClass();
	using UObject::UObject;

	uint32 GetPackageFlags() const { return PackageFlags; }
	bool HasAnyPackageFlags(uint32 Flags) const { return (PackageFlags & Flags) != 0; }
	void SetPackageFlags(uint32 Flags) { PackageFlags |= Flags; }

private:
	uint32 PackageFlags = 0;
};

/** "/Engine/Transient": the outer of objects created without one. */
COREUOBJECT_API UPackage* GetTransientPackage();
COREUOBJECT_API UPackage* CreatePackage(const TCHAR* PackageName);
COREUOBJECT_API UPackage* FindPackage(const TCHAR* PackageName);
