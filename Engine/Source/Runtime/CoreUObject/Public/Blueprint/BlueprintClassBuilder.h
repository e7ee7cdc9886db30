#pragma once

#include "Blueprint/BlueprintTypes.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <memory>
#include <vector>

/** The parameters of one call of a Blueprint function, read and written by name. */
class COREUOBJECT_API FBlueprintFrame
{
public:
	FBlueprintFrame(UFunction* InFunction, void* InParms)
	    : Function(InFunction)
	    , Parms(static_cast<uint8*>(InParms))
	{
	}

	/** A copy of a parameter's value; a name or type that does not fit is a content bug and fatal. */
	template <typename T>
	T Get(FName ParameterName) const
	{
		const FProperty* Property = FindChecked(ParameterName);
		checkf(BlueprintTypes::PropertyHolds<T>(Property), TEXT("Parameter %s of %s is a %s"), *Property->GetName(),
		       *Function->GetName(), *Property->GetCPPType());
		T Result{};
		Property->CopySingleValue(&Result, Property->ContainerPtrToValuePtr<void>(Parms));
		return Result;
	}

	template <typename T>
	void SetReturnValue(const T& Value)
	{
		const FProperty* Property = Function->GetReturnProperty();
		checkf(Property && BlueprintTypes::PropertyHolds<T>(Property), TEXT("%s has no return value of that type"),
		       *Function->GetName());
		Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Parms), &Value);
	}

	UFunction* GetFunction() const { return Function; }

private:
	const FProperty* FindChecked(FName ParameterName) const;
	UFunction* Function;
	uint8* Parms;
};

/** The body of a function that a Blueprint class defines, run with the object and the call's parameters. */
using FBlueprintFunctionBody = TFunction<void(UObject* Self, FBlueprintFrame& Frame)>;

/**
 * Makes a Blueprint class at run time, the way content's Blueprint assets give the engine
 * classes: derived from a native (or another Blueprint) class, with variables, defaults on its
 * class default object, events that override the parent's Blueprint events, and custom events
 * that can be bound to delegates. Misuse (an unknown name, a wrong type, an event the parent does
 * not declare) is a content bug and fatal with a message.
 */
class COREUOBJECT_API FBlueprintClassBuilder
{
public:
	/** The class is named ClassName (content's convention: "BP_Thing_C") in the package PackageName. */
	FBlueprintClassBuilder(UClass* InParentClass, const FString& InClassName,
	                       const FString& InPackageName = TEXT("/Game/Blueprints"));
	~FBlueprintClassBuilder();

	FBlueprintClassBuilder& SetAbstract(bool bInAbstract = true);

	/** A Blueprint variable: Blueprint-visible (read-write unless Flags say otherwise) and editable. */
	template <typename T>
	FBlueprintClassBuilder& AddVariable(FName Name, EPropertyFlags Flags = CPF_Edit | CPF_BlueprintVisible)
	{
		AddVariableProperty(MakeVariable<T>(Name, Flags), sizeof(T), alignof(T));
		return *this;
	}

	/** A default on the class default object, as set in the editor: the property must be editable on defaults. */
	template <typename T>
	FBlueprintClassBuilder& SetDefault(FName PropertyName, const T& Value)
	{
		Defaults.push_back(
		    [PropertyName, Value](UClass* Class, UObject* DefaultObject)
		    {
			    const FProperty* Property = FindEditableDefault(Class, PropertyName);
			    checkf(BlueprintTypes::PropertyAccepts<T>(Property, Value),
			           TEXT("Default for %s of %s has the wrong type"), *PropertyName.ToString(), *Class->GetName());
			    Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(DefaultObject), &Value);
		    });
		return *this;
	}

	/** Implements an event the parent declares as a Blueprint event (such as ReceiveInit or LevelLoaded). */
	FBlueprintClassBuilder& ImplementEvent(FName EventName, FBlueprintFunctionBody Body);

	/**
	 * A custom event with the parameters of Signature (a delegate signature, for binding to delegates),
	 * or without parameters when Signature is null. Content can call it by name.
	 */
	FBlueprintClassBuilder& AddCustomEvent(FName EventName, const UFunction* Signature, FBlueprintFunctionBody Body);

	/** Builds the class and its default object. The builder can build one class. */
	UClass* Build();

private:
	using FPropertyFactory = TFunction<FProperty*(UStruct* Owner, int32 Offset)>;

	template <typename T>
	static FPropertyFactory MakeVariable(FName Name, EPropertyFlags Flags)
	{
		return [Name, Flags](UStruct* Owner, int32 Offset) -> FProperty*
		{
			if constexpr (std::is_same_v<T, FString>)
			{
				return new FStrProperty(Owner, Name, Flags, Offset);
			}
			else if constexpr (std::is_same_v<T, int32>)
			{
				return new FIntProperty(Owner, Name, Flags, Offset);
			}
			else if constexpr (std::is_same_v<T, bool>)
			{
				return new FBoolProperty(Owner, Name, Flags, Offset);
			}
			else if constexpr (BlueprintTypes::CObjectPointer<T>)
			{
				return new FObjectProperty(Owner, Name, Flags, Offset, std::remove_pointer_t<T>::StaticClass());
			}
			else if constexpr (BlueprintTypes::CHasStaticStruct<T>)
			{
				return new FStructProperty(Owner, Name, Flags, Offset, T::StaticStruct());
			}
			else
			{
				static_assert(sizeof(T) == 0, "Blueprint variables of this type are not supported");
				return nullptr;
			}
		};
	}
	void AddVariableProperty(FPropertyFactory Factory, int32 Size, int32 Alignment);
	static const FProperty* FindEditableDefault(UClass* Class, FName PropertyName);

	struct FVariable
	{
		FPropertyFactory Factory;
		int32 Size;
		int32 Alignment;
	};
	struct FFunctionSpec
	{
		FName Name;
		const UFunction* ParameterSource;
		EFunctionFlags Flags;
		FBlueprintFunctionBody Body;
	};

	UClass* ParentClass;
	FString ClassName;
	FString PackageName;
	bool bAbstract = false;
	bool bBuilt = false;
	std::vector<FVariable> Variables;
	std::vector<FFunctionSpec> Functions;
	std::vector<TFunction<void(UClass*, UObject*)>> Defaults;
};
