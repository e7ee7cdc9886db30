/*
 * Compile-time checks sort a C++ type into a kind, and that kind selects the property class,
 * reflected class or struct to look for. PropertyHolds asks whether the property's declared type
 * fits T, which suits reading. PropertyAccepts judges references by the value itself, which suits
 * storing, and leaves other types to PropertyHolds. TypeName sorts types in a similar way to
 * produce text.
 */
#pragma once

#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UnrealType.h"

#include <type_traits>

/**
 * How a C++ value type meets a reflected property, for Blueprint access by name: whether the
 * property holds that type, and whether a value may be stored in it.
 */
namespace BlueprintTypes
{
template <typename T>
concept CHasStaticStruct = requires
{
	T::StaticStruct();
};

template <typename T>
concept CObjectPointer = std::is_pointer_v<T> && std::is_base_of_v<UObject, std::remove_pointer_t<T>>;

// Partial specialisation detects the wrapper and exposes its class as ClassType. The primary
// template has no ClassType, so it may be named only behind a check of value.
template <typename T>
struct TIsSubclassOf : std::false_type
{
};
template <typename T>
struct TIsSubclassOf<TSubclassOf<T>> : std::true_type
{
	using ClassType = T;
};

/** Whether Property holds values of type T. */
template <typename T>
bool PropertyHolds(const FProperty* Property)
{
	// Only the chosen branch is instantiated, so T needs just the static functions that its own
	// branch calls.
	if constexpr (std::is_same_v<T, FString>)
	{
		return CastField<FStrProperty>(Property) != nullptr;
	}
	else if constexpr (std::is_same_v<T, bool>)
	{
		return CastField<FBoolProperty>(Property) != nullptr;
	}
	else if constexpr (std::is_same_v<T, int32>)
	{
		return CastField<FIntProperty>(Property) != nullptr;
	}
	else if constexpr (std::is_same_v<T, uint8>)
	{
		return CastField<FByteProperty>(Property) != nullptr;
	}
	else if constexpr (std::is_enum_v<T>)
	{
		const FEnumProperty* EnumProperty = CastField<FEnumProperty>(Property);
		// The same enum is not enough: a four-byte C++ enum must not meet a one-byte property.
		return EnumProperty && EnumProperty->GetEnum() == StaticEnum<T>() &&
		       EnumProperty->GetElementSize() == sizeof(T);
	}
	else if constexpr (TIsSubclassOf<T>::value)
	{
		const FClassProperty* ClassProperty = CastField<FClassProperty>(Property);
		// The property's limit must be at least as narrow as T's, or a class read from it might
		// not derive from ClassType.
		return ClassProperty && ClassProperty->MetaClass &&
		       ClassProperty->MetaClass->IsChildOf(TIsSubclassOf<T>::ClassType::StaticClass());
	}
	else if constexpr (std::is_same_v<T, UClass*>)
	{
		const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property);
		// This branch must precede the general pointer branch, because UClass* also satisfies
		// CObjectPointer.
		return ObjectProperty && ObjectProperty->PropertyClass == UClass::StaticClass();
	}
	else if constexpr (CObjectPointer<T>)
	{
		const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property);
		// Class properties are ruled out because UClass derives from UObject, so T = UObject*
		// would otherwise match them.
		return ObjectProperty && !CastField<FClassProperty>(Property) &&
		       ObjectProperty->PropertyClass->IsChildOf(std::remove_pointer_t<T>::StaticClass());
	}
	else if constexpr (CHasStaticStruct<T>)
	{
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		return StructProperty && StructProperty->Struct == T::StaticStruct();
	}
	else
	{
		// The condition depends on T, so it fails only when this branch is instantiated for an
		// unsupported type.
		static_assert(sizeof(T) == 0, "This type has no reflected property kind");
		return false;
	}
}

/** Whether Property can take Value: the type must match, and a reference must name an allowed class or object. */
template <typename T>
bool PropertyAccepts(const FProperty* Property, const T& Value)
{
	if constexpr (TIsSubclassOf<T>::value)
	{
		const FClassProperty* ClassProperty = CastField<FClassProperty>(Property);
		// Null passes, so a reference can be cleared.
		return ClassProperty && (!Value.Get() || Value.Get()->IsChildOf(ClassProperty->MetaClass));
	}
	else if constexpr (CObjectPointer<T> && !std::is_same_v<T, UClass*>)
	{
		const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property);
		// The value's runtime class decides, not T. With a property of class Base and T =
		// Derived*, PropertyHolds is false, yet a Derived object is accepted here because it is a
		// Base.
		return ObjectProperty && !CastField<FClassProperty>(Property) &&
		       (!Value || Value->IsA(ObjectProperty->PropertyClass));
	}
	else
	{
		return PropertyHolds<T>(Property);
	}
}

/** A readable name of the C++ type, for error texts. */
template <typename T>
FString TypeName()
{
	if constexpr (std::is_same_v<T, FString>)
	{
		return TEXT("FString");
	}
	else if constexpr (std::is_same_v<T, bool>)
	{
		return TEXT("bool");
	}
	else if constexpr (std::is_same_v<T, int32>)
	{
		return TEXT("int32");
	}
	else if constexpr (CObjectPointer<T>)
	{
		return std::remove_pointer_t<T>::StaticClass()->GetName() + TEXT(" reference");
	}
	else if constexpr (CHasStaticStruct<T>)
	{
		return T::StaticStruct()->GetName();
	}
	else
	{
		// Enums, uint8 and TSubclassOf end here too.
		return TEXT("value");
	}
}
} // namespace BlueprintTypes
