#pragma once

#include "UObject/Object.h"

#include <unordered_map>
#include <vector>

/** Objects by outer and name, for FindObject. Game thread only. */
namespace ObjectHash
{
void Add(UObject* Object);
void Remove(UObject* Object);
UObject* Find(const UObject* Outer, FName Name);
/** Objects whose outer is Outer. */
void GetObjectsWithOuter(const UObject* Outer, std::vector<UObject*>& Out);
} // namespace ObjectHash

/** Internal object-system entry points shared by the private sources. */
namespace UObjectInternal
{
/** Sets the outer of an object created before its package existed (compiled-in classes). */
void SetOuter(UObject* Object, UObject* NewOuter);
/** Sets the class of an object created before its class existed (the first class objects). */
void SetClass(UObject* Object, UClass* Class);
/** Allocates and constructs a reflection object of type T (type, function, enum, package). */
template <typename T>
T* NewReflectionObject(UObject* Outer, FName Name, EObjectFlags Flags);
void* AllocateObjectMemory(int32 Size, int32 Alignment);
void FreeObjectMemory(void* Memory, int32 Alignment);
/** Destroys the values of the properties Blueprint classes added (native members have destructors). */
void DestroyBlueprintProperties(UObject* Object);
} // namespace UObjectInternal
