#pragma once

#include "Blueprint/BlueprintTypes.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UnrealType.h"

#include <memory>

/**
 * What Blueprint content can do with native objects, by name, under the Blueprint access rules:
 * read properties that are visible to Blueprint, write those that are not read-only, call
 * functions that are Blueprint-callable or pure, bind and unbind events on Blueprint-assignable
 * delegates (which content cannot broadcast). A refused access returns false and says why in
 * OutError; it never changes anything. Game thread only.
 */
class COREUOBJECT_API FBlueprintAccess
{
public:
	template <typename T>
	static bool GetPropertyValue(const UObject* Object, FName PropertyName, T& OutValue, FString* OutError = nullptr)
	{
		const FProperty* Property = FindReadable(Object, PropertyName, OutError);
		if (!Property || !CheckHolds<T>(Property, OutError))
		{
			return false;
		}
		Property->CopySingleValue(&OutValue, Property->ContainerPtrToValuePtr<void>(Object));
		return true;
	}

	template <typename T>
	static bool SetPropertyValue(UObject* Object, FName PropertyName, const T& Value, FString* OutError = nullptr)
	{
		const FProperty* Property = FindWritable(Object, PropertyName, OutError);
		if (!Property || !CheckAccepts(Property, Value, OutError))
		{
			return false;
		}
		Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Object), &Value);
		return true;
	}

	/** Reads a member of a struct value (a record held by content). */
	template <typename StructType, typename T>
	static bool GetStructMember(const StructType& Value, FName MemberName, T& OutValue, FString* OutError = nullptr)
	{
		const FProperty* Property = FindStructMember(StructType::StaticStruct(), MemberName, false, OutError);
		if (!Property || !CheckHolds<T>(Property, OutError))
		{
			return false;
		}
		Property->CopySingleValue(&OutValue, Property->ContainerPtrToValuePtr<void>(&Value));
		return true;
	}

	/** Writes a member of a struct value; refused for read-only members. */
	template <typename StructType, typename T>
	static bool SetStructMember(StructType& Value, FName MemberName, const T& NewValue, FString* OutError = nullptr)
	{
		const FProperty* Property = FindStructMember(StructType::StaticStruct(), MemberName, true, OutError);
		if (!Property || !CheckAccepts(Property, NewValue, OutError))
		{
			return false;
		}
		Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(&Value), &NewValue);
		return true;
	}

	/** Binds Target's function FunctionName to a Blueprint-assignable delegate; its parameters must fit the delegate's.
	 */
	static bool BindEvent(UObject* Object, FName DelegateName, UObject* Target, FName FunctionName,
	                      FString* OutError = nullptr);
	static bool UnbindEvent(UObject* Object, FName DelegateName, UObject* Target, FName FunctionName,
	                        FString* OutError = nullptr);
	/** Content may broadcast only delegates that are Blueprint-callable; others are refused. */
	static bool BroadcastDelegate(UObject* Object, FName DelegateName, FString* OutError = nullptr);
	/** The delegate value of a delegate property, for inspection (null when there is no such property). */
	static const FMulticastScriptDelegate* GetDelegate(const UObject* Object, FName DelegateName);

private:
	static const FProperty* FindReadable(const UObject* Object, FName PropertyName, FString* OutError);
	static const FProperty* FindWritable(const UObject* Object, FName PropertyName, FString* OutError);
	static const FProperty* FindStructMember(const UScriptStruct* Struct, FName MemberName, bool bForWrite,
	                                         FString* OutError);
	static bool Refuse(FString* OutError, const FString& Reason);

	template <typename T>
	static bool CheckHolds(const FProperty* Property, FString* OutError)
	{
		return BlueprintTypes::PropertyHolds<T>(Property) ||
		       Refuse(OutError, FString::Printf(TEXT("%s is a %s, not a %s"), *Property->GetName(),
		                                        *Property->GetCPPType(), *BlueprintTypes::TypeName<T>()));
	}
	template <typename T>
	static bool CheckAccepts(const FProperty* Property, const T& Value, FString* OutError)
	{
		return BlueprintTypes::PropertyAccepts<T>(Property, Value) ||
		       Refuse(OutError, FString::Printf(TEXT("%s (%s) cannot take this %s"), *Property->GetName(),
		                                        *Property->GetCPPType(), *BlueprintTypes::TypeName<T>()));
	}
};

/**
 * One Blueprint call of a function by name: the parameters in declaration order, then Invoke.
 * Only Blueprint-callable and pure functions can be called; a static function is called on its
 * class. Every mistake (no such function, not callable, wrong type, too many arguments) is kept
 * in GetError and Invoke then refuses to run.
 */
class COREUOBJECT_API FBlueprintCall
{
public:
	FBlueprintCall(UObject* InObject, FName FunctionName);
	FBlueprintCall(UClass* Class, FName FunctionName);
	~FBlueprintCall();
	FBlueprintCall(const FBlueprintCall&) = delete;
	FBlueprintCall& operator=(const FBlueprintCall&) = delete;

	/** Sets the next input parameter. */
	template <typename T>
	FBlueprintCall& Arg(const T& Value)
	{
		const FProperty* Property = NextInput();
		if (Property)
		{
			if (BlueprintTypes::PropertyAccepts<T>(Property, Value))
			{
				Property->CopySingleValue(Property->ContainerPtrToValuePtr<void>(Parms.get()), &Value);
			}
			else
			{
				Fail(FString::Printf(TEXT("parameter %s of %s is a %s and cannot take this %s"), *Property->GetName(),
				                     *FunctionNameForErrors(), *Property->GetCPPType(),
				                     *BlueprintTypes::TypeName<T>()));
			}
		}
		return *this;
	}

	/** Runs the function; false (and nothing runs) when the call is not valid. */
	bool Invoke();

	template <typename T>
	T GetReturnValue() const
	{
		const FProperty* Property = Function ? Function->GetReturnProperty() : nullptr;
		checkf(Property && BlueprintTypes::PropertyHolds<T>(Property), TEXT("%s has no return value of that type"),
		       *FunctionNameForErrors());
		T Result{};
		Property->CopySingleValue(&Result, Property->ContainerPtrToValuePtr<void>(Parms.get()));
		return Result;
	}

	bool IsValid() const { return Error.IsEmpty(); }
	const FString& GetError() const { return Error; }

private:
	void Init(UObject* InObject, FName FunctionName);
	const FProperty* NextInput();
	void Fail(const FString& Reason);
	FString FunctionNameForErrors() const;

	UObject* Object = nullptr;
	UFunction* Function = nullptr;
	std::unique_ptr<uint8[]> Parms;
	int32 NextParameter = 0;
	FString Error;
};

/** Calls a Blueprint-callable function by name with its arguments in order; false with OutError when refused. */
template <typename... ArgTypes>
bool CallBlueprintFunction(UObject* Object, FName FunctionName, FString* OutError, const ArgTypes&... Args)
{
	FBlueprintCall Call(Object, FunctionName);
	(Call.Arg(Args), ...);
	const bool bRan = Call.Invoke();
	if (OutError)
	{
		*OutError = Call.GetError();
	}
	return bRan;
}
