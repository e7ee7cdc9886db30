#pragma once

#include "Containers/Array.h"
#include "Templates/Function.h"
#include "UObject/Object.h"

#include <unordered_map>
#include <utility>

class FFrame;
class FProperty;
class UFunction;

/** A native entry point of a reflected function: reads the parameters from the frame and calls the C++ member. */
typedef void (*FNativeFuncPtr)(UObject* Context, FFrame& TheStack, void* Z_Param__Result);

/** Body of a function that a Blueprint class defines: runs with the call's parameter block. */
typedef TFunction<void(UObject* Context, void* Parms)> FScriptFunctionBody;

/** Base of reflected types and functions. */
class COREUOBJECT_API UField : public UObject
{
public:
	typedef UField ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UObject Super;
	static UClass* StaticClass();
	using UObject::UObject;
};

/** A reflected type with properties: the base of classes, structs and functions. */
class COREUOBJECT_API UStruct : public UField
{
public:
	typedef UStruct ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UField Super;
	static UClass* StaticClass();
	using UField::UField;
	~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* InSuper) { SuperStruct = InSuper; }
	bool IsChildOf(const UStruct* SomeBase) const;

	/** Appends a property that this type declares; it takes ownership. */
	void AddCppProperty(FProperty* Property);
	/** Rebuilds PropertyLink: the super type's properties first, then this type's, in declaration order. */
	void StaticLink();
	/** This type's own properties, in declaration order. */
	const TArray<FProperty*>& GetChildProperties() const { return ChildProperties; }
	/** Every property, inherited ones first. Valid after StaticLink. */
	const TArray<FProperty*>& GetPropertyLink() const { return PropertyLink; }
	FProperty* FindPropertyByName(FName InName) const;

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	void SetPropertiesSize(int32 Size) { PropertiesSize = Size; }
	void SetMinAlignment(int32 Alignment) { MinAlignment = Alignment; }

	/** Constructs every property in memory of this type's layout. */
	virtual void InitializeStruct(void* Dest) const;
	virtual void DestroyStruct(void* Dest) const;
	virtual void CopyScriptStruct(void* Dest, const void* Src) const;

protected:
	UStruct* SuperStruct = nullptr;
	TArray<FProperty*> ChildProperties;
	TArray<FProperty*> PropertyLink;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
};

/** A reflected plain value struct. */
class COREUOBJECT_API UScriptStruct : public UStruct
{
public:
	typedef UScriptStruct ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UStruct Super;
	static UClass* StaticClass();
	using UStruct::UStruct;

	/** The value operations of a native struct: construct, destruct and copy. */
	struct ICppStructOps
	{
		ICppStructOps(int32 InSize, int32 InAlignment)
		    : Size(InSize)
		    , Alignment(InAlignment)
		{
		}
		virtual ~ICppStructOps() = default;
		virtual void Construct(void* Dest) = 0;
		virtual void Destruct(void* Dest) = 0;
		virtual bool Copy(void* Dest, const void* Src, int32 ArrayDim) = 0;
		int32 GetSize() const { return Size; }
		int32 GetAlignment() const { return Alignment; }

	private:
		int32 Size;
		int32 Alignment;
	};

	template <class CppStruct>
	struct TCppStructOps final : ICppStructOps
	{
		TCppStructOps()
		    : ICppStructOps(sizeof(CppStruct), alignof(CppStruct))
		{
		}
		void Construct(void* Dest) override { new (Dest) CppStruct(); }
		void Destruct(void* Dest) override { static_cast<CppStruct*>(Dest)->~CppStruct(); }
		bool Copy(void* Dest, const void* Src, int32 ArrayDim) override
		{
			for (int32 Index = 0; Index < ArrayDim; ++Index)
			{
				static_cast<CppStruct*>(Dest)[Index] = static_cast<const CppStruct*>(Src)[Index];
			}
			return true;
		}
	};

	/** Keeps value operations filed under package and struct name until the struct is built. */
	static void DeferCppStructOps(FName PackageName, FName StructName, ICppStructOps* Ops);
	static ICppStructOps* FindDeferredCppStructOps(FName PackageName, FName StructName);

	ICppStructOps* GetCppStructOps() const { return CppStructOps; }
	void SetCppStructOps(ICppStructOps* Ops) { CppStructOps = Ops; }
	EStructFlags StructFlags = STRUCT_NoFlags;

	void InitializeStruct(void* Dest) const override;
	void DestroyStruct(void* Dest) const override;
	void CopyScriptStruct(void* Dest, const void* Src) const override;

private:
	ICppStructOps* CppStructOps = nullptr;
};

/** A reflected function or delegate signature; its properties are the parameters in declaration order. */
class COREUOBJECT_API UFunction : public UStruct
{
public:
	typedef UFunction ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UStruct Super;
	static UClass* StaticClass();
	using UStruct::UStruct;

	EFunctionFlags FunctionFlags = FUNC_None;
	uint8 NumParms = 0;
	uint16 ParmsSize = 0;
	uint16 ReturnValueOffset = 0xFFFF;
	FNativeFuncPtr Func = nullptr;
	FScriptFunctionBody ScriptBody;

	bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }
	bool HasAllFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) == Flags; }
	FProperty* GetReturnProperty() const;
	UClass* GetOwnerClass() const;
	/** Counts the parameters and finds the return value; called once the parameters are in place. */
	void FinishParameters();
	/** Whether another function takes the same parameters, so that one can stand in for the other. */
	bool IsSignatureCompatibleWith(const UFunction* Other) const;
};

/** The signature of a dynamic delegate ("<Name>__DelegateSignature"). */
class COREUOBJECT_API UDelegateFunction : public UFunction
{
public:
	typedef UDelegateFunction ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UFunction Super;
	static UClass* StaticClass();
	using UFunction::UFunction;
};

/** A reflected enumeration. The engine appends a maximum entry, one above the largest value. */
class COREUOBJECT_API UEnum : public UField
{
public:
	typedef UEnum ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UField Super;
	static UClass* StaticClass();
	using UField::UField;

	enum class ECppForm : uint8
	{
		Regular,
		Namespaced,
		EnumClass,
	};

	/** Sets the entries ("EName::Entry" for scoped enums) and appends "<EName>::<EName>_MAX". */
	void SetEnums(const TArray<std::pair<FName, int64>>& InNames, ECppForm InCppForm);
	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	/** The entry name without the "EName::" scope. */
	FString GetNameStringByIndex(int32 Index) const;
	int64 GetValueByIndex(int32 Index) const;
	int64 GetValueByName(FName InName) const;
	int32 GetIndexByValue(int64 Value) const;
	int64 GetMaxEnumValue() const;
	ECppForm GetCppForm() const { return CppForm; }
	FString CppType;
	bool bIsBitFlags = false;

private:
	TArray<std::pair<FName, int64>> Names;
	ECppForm CppForm = ECppForm::Regular;
};

/** A reflected class. */
class COREUOBJECT_API UClass : public UStruct
{
public:
	typedef UClass ThisClass;
	static void __DefaultConstructor(const FObjectInitializer& ObjectInitializer);
	typedef UStruct Super;
	static UClass* StaticClass();
	using UStruct::UStruct;

	typedef void (*ClassConstructorType)(const FObjectInitializer&);
	typedef void (*ClassAddReferencedObjectsType)(UObject*, FReferenceCollector&);

	ClassConstructorType ClassConstructor = nullptr;
	ClassAddReferencedObjectsType ClassAddReferencedObjects = nullptr;
	EClassFlags ClassFlags = CLASS_None;
	UClass* ClassWithin = nullptr;
	FName ClassConfigName;

	UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
	/** The nearest class in the super chain that C++ code defines. */
	UClass* GetNativeParent() const;

	/** The class default object, created on first request: the template every new instance copies. */
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <typename T>
	T* GetDefaultObject() const
	{
		return static_cast<T*>(GetDefaultObject());
	}

	/** Functions this class declares (not inherited ones). */
	void AddFunctionToFunctionMap(UFunction* Function, FName FuncName);
	/** The function of that name, this class's own first, then the super classes'. */
	UFunction* FindFunctionByName(FName InName, bool bIncludeSuper = true) const;
	TArray<UFunction*> GetOwnFunctions() const;

	/** Native entry points by function name, filled by the class's native-function registration. */
	void AddNativeFunction(const TCHAR* InName, FNativeFuncPtr InPointer);
	FNativeFuncPtr FindNativeFunction(FName InName) const;

	/** Runs every distinct reference-reporting function of this class and its supers. */
	void CallAddReferencedObjects(UObject* Object, FReferenceCollector& Collector) const;

private:
	friend UObject* StaticConstructObject_Internal(UClass*, UObject*, FName, EObjectFlags);
	mutable UObject* ClassDefaultObject = nullptr;
	std::unordered_map<FName, UFunction*> FuncMap;
	TArray<std::pair<FName, FNativeFuncPtr>> NativeFunctionLookupTable;
};

/** The function table entry the generated code hands to FNativeFunctionRegistrar. */
struct FNameNativePtrPair
{
	const char* NameUTF8;
	FNativeFuncPtr Pointer;
};

struct FNativeFunctionRegistrar
{
	static COREUOBJECT_API void RegisterFunctions(UClass* Class, const FNameNativePtrPair* Pairs, int32 Count);
};

/** The reflected enum of a C++ enum type; the header tool specialises this. */
template <typename T>
UEnum* StaticEnum();

/** The reflected struct of a C++ struct type. */
template <typename T>
UScriptStruct* StaticStruct()
{
	return T::StaticStruct();
}
