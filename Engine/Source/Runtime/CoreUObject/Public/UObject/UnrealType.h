/*
 * Describes values in raw memory so that generic code can create, copy, compare, print, parse and
 * scan them without knowing their C++ type. A property adds its offset to a container's address,
 * and its virtual methods then work on the resulting value pointer. FProperty's defaults treat a
 * value as plain bytes; types that own memory or need construction override them. The lifetime
 * calls have an order: InitializeValue on raw memory, then copies and comparisons, then
 * DestroyValue. CastField recovers the concrete property type, and TFieldRange uses it to pick out
 * a struct's properties of one kind.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "UObject/Class.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

#include <cstring>

class FReferenceCollector;
class UEnum;
class UFunction;
class UScriptStruct;
class UStruct;

/** A reflected member of a struct, class or function. Owned by its struct; not a garbage-collected object. */
class COREUOBJECT_API FField
{
public:
	FField(UStruct* InOwner, FName InName)
	    : Owner(InOwner)
	    , NamePrivate(InName)
	{
	}
	virtual ~FField() = default;
	/* A copy would be a second field naming the same owner, so fields are passed by pointer. */
	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	UStruct* GetOwnerStruct() const { return Owner; }

private:
	UStruct* Owner;
	FName NamePrivate;
};

/**
 * A reflected value: its name, flags, offset in its container and the operations on its value.
 * Value pointers point at the value itself (container + offset).
 */
class COREUOBJECT_API FProperty : public FField
{
public:
	FProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, int32 InElementSize)
	    : FField(InOwner, InName)
	    , ElementSize(InElementSize)
	    , PropertyFlags(InFlags)
	    , Offset_Internal(InOffset)
	{
	}

	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	/* Changes only the description: values already stored at the old offset are not moved. */
	void SetOffset_Internal(int32 Offset) { Offset_Internal = Offset; }
	/* Bytes of the whole static array: an int32 property with ArrayDim 3 gives 4 * 3 = 12. */
	int32 GetSize() const { return ElementSize * ArrayDim; }
	int32 GetElementSize() const { return ElementSize; }
	/* Works for scalars, whose alignment equals their size: 1, 2 and 4 give themselves, and 8 or
	   more gives 8. Types made of several members override it, since their size says little about
	   their alignment. */
	virtual int32 GetMinAlignment() const { return ElementSize >= 8 ? 8 : ElementSize; }
	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	/* With property flags 0x1 and Flags 0x5 this is true, while HasAllPropertyFlags is false. For
	   empty Flags the answers swap: false here, true there. */
	bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) != 0; }
	bool HasAllPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) == Flags; }
	/* Adds bits to those already set; it cannot clear one. */
	void SetPropertyFlags(EPropertyFlags Flags) { PropertyFlags = PropertyFlags | Flags; }

	template <typename ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container) const
	{
		/* The offset counts bytes, hence the cast to uint8*: offset 24 in a container at 0x1000
		   gives 0x1018. Container must be the start of the object, struct or parameter block that
		   the offset was measured from. */
		return reinterpret_cast<ValueType*>(static_cast<uint8*>(Container) + Offset_Internal);
	}
	template <typename ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container) const
	{
		return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(Container) + Offset_Internal);
	}

	/* Clears all ArrayDim elements, whereas CopySingleValue and Identical handle one element per
	   call. Zero bytes serve as false, 0 or a null pointer; a type that needs a constructor must
	   override this. */
	virtual void InitializeValue(void* Dest) const { std::memset(Dest, 0, static_cast<size_t>(GetSize())); }
	virtual void DestroyValue(void* Dest) const {}
	virtual void CopySingleValue(void* Dest, const void* Src) const
	{
		/* A byte copy suits only values that own nothing. For an owning type it would leave two
		   values holding the same allocation, so such types override this with a real assignment. */
		std::memcpy(Dest, Src, static_cast<size_t>(ElementSize));
	}
	virtual bool Identical(const void* A, const void* B) const
	{
		return std::memcmp(A, B, static_cast<size_t>(ElementSize)) == 0;
	}
	/** Appends the value in the engine's text form. */
	virtual void ExportTextItem(FString& Out, const void* Value) const = 0;
	/** Reads a value in the engine's text form; returns the position after it, or null when it does not accept the
	 * text. */
	virtual const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const = 0;
	/* Value is not const because the collector may clear a reference to an object marked as
	   garbage. The default reports nothing, which must agree with ContainsObjectReference
	   returning false. */
	virtual void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const {}
	virtual bool ContainsObjectReference() const { return false; }
	/** The C++ type as declared, such as "FString" or "UWorld*". */
	virtual FString GetCPPType() const = 0;
	/** Same kind of property with the same inner type (struct, class, enum or signature). */
	virtual bool SameType(const FProperty* Other) const;

	/* Element count of a static array, 1 for a single value. The constructors don't take it, so an
	   array property has it set afterwards. */
	int32 ArrayDim = 1;

protected:
	/* Bytes of one element, not of the whole array; see GetSize. */
	int32 ElementSize;
	EPropertyFlags PropertyFlags;
	int32 Offset_Internal;
};

template <typename FieldType>
FieldType* CastField(FField* Field)
{
	/* Null in gives null out. Derived kinds match too, so an FClassProperty also casts to
	   FObjectProperty; test for the derived type first where the difference matters. */
	return dynamic_cast<FieldType*>(Field);
}
template <typename FieldType>
const FieldType* CastField(const FField* Field)
{
	return dynamic_cast<const FieldType*>(Field);
}

class COREUOBJECT_API FBoolProperty : public FProperty
{
public:
	typedef bool TCppType;
	FBoolProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset)
	    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(bool))
	{
	}
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	FString GetCPPType() const override { return TEXT("bool"); }
	/* Value is the address of the bool itself, so apply ContainerPtrToValuePtr to a container
	   first. */
	static bool GetPropertyValue(const void* Value) { return *static_cast<const bool*>(Value); }
};

class COREUOBJECT_API FIntProperty : public FProperty
{
public:
	typedef int32 TCppType;
	FIntProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset)
	    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(int32))
	{
	}
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	FString GetCPPType() const override { return TEXT("int32"); }
};

/** An 8-bit value, optionally of an enum. */
class COREUOBJECT_API FByteProperty : public FProperty
{
public:
	typedef uint8 TCppType;
	FByteProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, UEnum* InEnum = nullptr)
	    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(uint8))
	    , Enum(InEnum)
	{
	}
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	/* Stays uint8 even when Enum is set, so this text alone does not tell an enum byte from a
	   plain one. */
	FString GetCPPType() const override { return TEXT("uint8"); }
	bool SameType(const FProperty* Other) const override;
	/* Null for a plain number. */
	UEnum* Enum;
};

/** A value of a scoped enum, stored as its underlying type. */
class COREUOBJECT_API FEnumProperty : public FProperty
{
public:
	/* The caller supplies the size because the underlying type differs between enums; it sets how
	   many bytes the inherited copy and comparison touch. */
	FEnumProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, int32 InUnderlyingSize,
	              UEnum* InEnum)
	    : FProperty(InOwner, InName, InFlags, InOffset, InUnderlyingSize)
	    , Enum(InEnum)
	{
	}
	UEnum* GetEnum() const { return Enum; }
	/* Values travel as int64 whatever the stored width, so callers need not know the underlying
	   type. */
	int64 GetValue(const void* Value) const;
	void SetValue(void* Value, int64 NewValue) const;
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	FString GetCPPType() const override;
	bool SameType(const FProperty* Other) const override;

private:
	UEnum* Enum;
};

class COREUOBJECT_API FStrProperty : public FProperty
{
public:
	typedef FString TCppType;
	FStrProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset)
	    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(FString))
	{
	}
	int32 GetMinAlignment() const override { return alignof(FString); }
	/* Constructs in place without destroying what was there, so Dest must be raw memory or an
	   already destroyed value. Each call needs a matching DestroyValue, or the string's allocation
	   leaks. */
	void InitializeValue(void* Dest) const override { new (Dest) FString(); }
	void DestroyValue(void* Dest) const override { static_cast<FString*>(Dest)->~FString(); }
	void CopySingleValue(void* Dest, const void* Src) const override
	{
		*static_cast<FString*>(Dest) = *static_cast<const FString*>(Src);
	}
	bool Identical(const void* A, const void* B) const override
	{
		/* Compares text: equal strings in separate allocations would differ under the inherited
		   byte comparison. */
		return *static_cast<const FString*>(A) == *static_cast<const FString*>(B);
	}
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	FString GetCPPType() const override { return TEXT("FString"); }
};

/** A hard reference to an object of PropertyClass or a class derived from it. */
class COREUOBJECT_API FObjectProperty : public FProperty
{
public:
	typedef UObject* TCppType;
	FObjectProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, UClass* InPropertyClass)
	    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(UObject*))
	    , PropertyClass(InPropertyClass)
	{
	}
	UObject* GetObjectPropertyValue(const void* Value) const { return *static_cast<UObject* const*>(Value); }
	/* Stores the pointer unchecked, so the caller must make sure that Object is null or an
	   instance of PropertyClass. */
	void SetObjectPropertyValue(void* Value, UObject* Object) const { *static_cast<UObject**>(Value) = Object; }
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;
	bool ContainsObjectReference() const override { return true; }
	FString GetCPPType() const override;
	bool SameType(const FProperty* Other) const override;
	UClass* PropertyClass;
};

/** A reference to a class that is MetaClass or derived from it (TSubclassOf). */
class COREUOBJECT_API FClassProperty : public FObjectProperty
{
public:
	/* The stored class is itself an object, so the inherited reference methods report it to the
	   collector as well. */
	FClassProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, UClass* InMetaClass);
	FString GetCPPType() const override;
	bool SameType(const FProperty* Other) const override;
	UClass* MetaClass;
};

/** A nested struct value. */
class COREUOBJECT_API FStructProperty : public FProperty
{
public:
	FStructProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset, UScriptStruct* InStruct);
	/* The size rule does not fit structs: one of three floats has 12 bytes, for which the base
	   would answer 8 although 4 is enough. */
	int32 GetMinAlignment() const override;
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopySingleValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B) const override;
	void ExportTextItem(FString& Out, const void* Value) const override;
	/** The engine's generic struct text: (Member=Value,Member="Quoted value",...). */
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	void AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const override;
	/* Unlike the constant answer of FObjectProperty, this one depends on what the struct holds. */
	bool ContainsObjectReference() const override;
	FString GetCPPType() const override;
	bool SameType(const FProperty* Other) const override;
	UScriptStruct* Struct;
};

/** A multicast dynamic delegate held inline (FMulticastScriptDelegate); bindings are weak. */
class COREUOBJECT_API FMulticastInlineDelegateProperty : public FProperty
{
public:
	FMulticastInlineDelegateProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset,
	                                 UFunction* InSignatureFunction);
	int32 GetMinAlignment() const override { return alignof(void*); }
	/* The value holds a TArray of bindings, so it needs real construction, destruction and copying
	   instead of the byte defaults. */
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopySingleValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B) const override;
	void ExportTextItem(FString& Out, const void* Value) const override;
	const TCHAR* ImportText(const TCHAR* Buffer, void* Value) const override;
	FString GetCPPType() const override;
	bool SameType(const FProperty* Other) const override;
	UFunction* SignatureFunction;
};

/** Iterates a struct's properties, inherited ones first. */
template <typename PropertyType = FProperty>
class TFieldRange
{
public:
	/* Collects the matches up front, so properties linked later are not seen. Struct must not be
	   null. For a struct with an int, an object and a class property, TFieldRange<FObjectProperty>
	   yields the last two. */
	explicit TFieldRange(const UStruct* Struct)
	{
		for (FProperty* Property : Struct->GetPropertyLink())
		{
			if (PropertyType* Typed = CastField<PropertyType>(Property))
			{
				Fields.Add(Typed);
			}
		}
	}
	/* The iterators point into this range's own array, so the range must outlive them. */
	auto begin() const { return Fields.begin(); }
	auto end() const { return Fields.end(); }

private:
	/* Holds borrowed pointers; the properties still belong to their structs. */
	TArray<PropertyType*> Fields;
};
