/*
 * Finds properties, delegates and functions by name and checks their Blueprint flags before a
 * caller may read, write, bind, broadcast or call them. A refused request returns null or false,
 * and the checks that explain themselves write the reason through an optional error string. A
 * function call goes through one FBlueprintCall: its constructor finds the function and prepares a
 * parameter buffer, NextInput hands out the parameters in order, Invoke runs the function, and the
 * destructor destroys the parameter values. The first error stored in the call blocks the later
 * steps.
 */
#include "Blueprint/BlueprintAccess.h"

#include "UObject/Stack.h"

namespace
{
// Accepts null because the messages are also built when the object itself was the problem: a
// failed delegate lookup may mean a null object or just an unknown name.
FString OwnerName(const UObject* Object)
{
	return Object && Object->GetClass() ? Object->GetClass()->GetName() : FString(TEXT("None"));
}
} // namespace

// The result is false in every case, so a bool method can refuse and return in one statement.
// OutError is written only on refusal and keeps its old text on success, so callers must test the
// return value and not the string.
bool FBlueprintAccess::Refuse(FString* OutError, const FString& Reason)
{
	if (OutError)
	{
		*OutError = Reason;
	}
	return false;
}

const FProperty* FBlueprintAccess::FindReadable(const UObject* Object, FName PropertyName, FString* OutError)
{
	if (!IsValid(Object))
	{
		Refuse(OutError, TEXT("no valid object"));
		return nullptr;
	}
	const FProperty* Property = Object->GetClass()->FindPropertyByName(PropertyName);
	if (!Property)
	{
		Refuse(OutError, FString::Printf(TEXT("%s has no property %s"), *OwnerName(Object), *PropertyName.ToString()));
		return nullptr;
	}
	// A property that exists but lacks CPF_BlueprintVisible gets its own message, so the caller
	// can tell a wrong name from a hidden property.
	if (!Property->HasAnyPropertyFlags(CPF_BlueprintVisible))
	{
		Refuse(OutError, FString::Printf(TEXT("%s of %s is not visible to Blueprint"), *PropertyName.ToString(),
		                                 *OwnerName(Object)));
		return nullptr;
	}
	return Property;
}

// Writable means readable and not CPF_BlueprintReadOnly. When FindReadable fails it has already
// stored the reason, so the null just passes through.
const FProperty* FBlueprintAccess::FindWritable(const UObject* Object, FName PropertyName, FString* OutError)
{
	const FProperty* Property = FindReadable(Object, PropertyName, OutError);
	if (Property && Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly))
	{
		Refuse(OutError, FString::Printf(TEXT("%s of %s is read-only to Blueprint"), *PropertyName.ToString(),
		                                 *OwnerName(Object)));
		return nullptr;
	}
	return Property;
}

const FProperty* FBlueprintAccess::FindStructMember(const UScriptStruct* Struct, FName MemberName, bool bForWrite,
                                                    FString* OutError)
{
	// A null Struct yields a null Property and leaves through the next branch, which is why the
	// later messages can dereference Struct without a test.
	const FProperty* Property = Struct ? Struct->FindPropertyByName(MemberName) : nullptr;
	if (!Property)
	{
		Refuse(OutError, FString::Printf(TEXT("%s has no member %s"), Struct ? *Struct->GetName() : TEXT("None"),
		                                 *MemberName.ToString()));
		return nullptr;
	}
	if (!Property->HasAnyPropertyFlags(CPF_BlueprintVisible))
	{
		Refuse(OutError, FString::Printf(TEXT("%s of %s is not visible to Blueprint"), *MemberName.ToString(),
		                                 *Struct->GetName()));
		return nullptr;
	}
	if (bForWrite && Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly))
	{
		Refuse(OutError,
		       FString::Printf(TEXT("%s of %s is read-only to Blueprint"), *MemberName.ToString(), *Struct->GetName()));
		return nullptr;
	}
	return Property;
}

namespace
{
// Gives null for an invalid object, an unknown name and a property that is not an inline multicast
// delegate alike. The callers check the access flags themselves, since binding and broadcasting
// need different ones.
FMulticastInlineDelegateProperty* FindDelegateProperty(const UObject* Object, FName DelegateName)
{
	return IsValid(Object)
	           ? CastField<FMulticastInlineDelegateProperty>(Object->GetClass()->FindPropertyByName(DelegateName))
	           : nullptr;
}
} // namespace

bool FBlueprintAccess::BindEvent(UObject* Object, FName DelegateName, UObject* Target, FName FunctionName,
                                 FString* OutError)
{
	FMulticastInlineDelegateProperty* Property = FindDelegateProperty(Object, DelegateName);
	if (!Property)
	{
		return Refuse(OutError,
		              FString::Printf(TEXT("%s has no delegate %s"), *OwnerName(Object), *DelegateName.ToString()));
	}
	if (!Property->HasAnyPropertyFlags(CPF_BlueprintAssignable))
	{
		return Refuse(OutError, FString::Printf(TEXT("%s of %s is not Blueprint-assignable"), *DelegateName.ToString(),
		                                        *OwnerName(Object)));
	}
	if (!IsValid(Target))
	{
		return Refuse(OutError, TEXT("no valid object to bind"));
	}
	const UFunction* Function = Target->FindFunction(FunctionName);
	if (!Function)
	{
		return Refuse(OutError,
		              FString::Printf(TEXT("%s has no function %s"), *OwnerName(Target), *FunctionName.ToString()));
	}
	// A broadcast hands one parameter buffer to each bound function, which reads it by its own
	// layout. A function with other parameters would misread that memory, so it is refused here,
	// before anything is bound.
	if (!Function->IsSignatureCompatibleWith(Property->SignatureFunction))
	{
		return Refuse(OutError, FString::Printf(TEXT("%s does not take the parameters of %s"), *FunctionName.ToString(),
		                                        *Property->SignatureFunction->GetName()));
	}
	FScriptDelegate Binding;
	Binding.BindUFunction(Target, FunctionName);
	// AddUnique keeps a single entry when the same target and function are bound twice, and the
	// second call still reports success.
	Property->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Object)->AddUnique(Binding);
	return true;
}

// Target is not checked for validity, unlike in BindEvent. True means that the delegate was found
// and is assignable, not that a binding existed.
bool FBlueprintAccess::UnbindEvent(UObject* Object, FName DelegateName, UObject* Target, FName FunctionName,
                                   FString* OutError)
{
	FMulticastInlineDelegateProperty* Property = FindDelegateProperty(Object, DelegateName);
	if (!Property || !Property->HasAnyPropertyFlags(CPF_BlueprintAssignable))
	{
		return Refuse(OutError, FString::Printf(TEXT("%s has no Blueprint-assignable delegate %s"), *OwnerName(Object),
		                                        *DelegateName.ToString()));
	}
	Property->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Object)->Remove(Target, FunctionName);
	return true;
}

bool FBlueprintAccess::BroadcastDelegate(UObject* Object, FName DelegateName, FString* OutError)
{
	FMulticastInlineDelegateProperty* Property = FindDelegateProperty(Object, DelegateName);
	if (!Property)
	{
		return Refuse(OutError,
		              FString::Printf(TEXT("%s has no delegate %s"), *OwnerName(Object), *DelegateName.ToString()));
	}
	// Bindable and callable are separate rights: a delegate may carry CPF_BlueprintAssignable
	// without CPF_BlueprintCallable, and then it is refused here.
	if (!Property->HasAnyPropertyFlags(CPF_BlueprintCallable))
	{
		return Refuse(OutError, FString::Printf(TEXT("%s of %s can be bound but not called from Blueprint"),
		                                        *DelegateName.ToString(), *OwnerName(Object)));
	}
	UFunction* Signature = Property->SignatureFunction;
	// Listeners receive initial values, as this method takes no arguments for them. The buffer has
	// at least one byte, so a signature with ParmsSize 0 still passes a real pointer.
	std::unique_ptr<uint8[]> Parms(new uint8[static_cast<size_t>(std::max<int32>(Signature->ParmsSize, 1))]);
	Signature->InitializeStruct(Parms.get());
	Property->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Object)->ProcessMulticastDelegate<UObject>(Parms.get());
	// The unique_ptr frees only raw bytes. Values that own memory, such as strings, must be
	// destroyed first, and only after the listeners have run.
	Signature->DestroyStruct(Parms.get());
	return true;
}

// No access flag is checked here. The result points into Object's own memory, so it must not be
// kept longer than the object.
const FMulticastScriptDelegate* FBlueprintAccess::GetDelegate(const UObject* Object, FName DelegateName)
{
	const FMulticastInlineDelegateProperty* Property = FindDelegateProperty(Object, DelegateName);
	return Property ? Property->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Object) : nullptr;
}

FBlueprintCall::FBlueprintCall(UObject* InObject, FName FunctionName)
{
	Init(InObject, FunctionName);
}

FBlueprintCall::FBlueprintCall(UClass* Class, FName FunctionName)
{
	// The class default object stands in as the target for a static function. A null class gives a
	// null object, which Init turns into an error.
	Init(Class ? Class->GetDefaultObject() : nullptr, FunctionName);
	if (Function && !Function->HasAnyFunctionFlags(FUNC_Static))
	{
		// Function and its buffer stay set after this failure so that the destructor can clean up;
		// the stored error is what stops NextInput and Invoke.
		Fail(FString::Printf(TEXT("%s is not static and needs an object"), *FunctionName.ToString()));
	}
}

void FBlueprintCall::Init(UObject* InObject, FName FunctionName)
{
	Object = InObject;
	if (!::IsValid(Object))
	{
		Fail(FString::Printf(TEXT("no valid object to call %s on"), *FunctionName.ToString()));
		return;
	}
	UFunction* Found = Object->FindFunction(FunctionName);
	if (!Found)
	{
		Fail(FString::Printf(TEXT("%s has no function %s"), *OwnerName(Object), *FunctionName.ToString()));
		return;
	}
	if (!Found->HasAnyFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure))
	{
		Fail(FString::Printf(TEXT("%s of %s is not Blueprint-callable"), *FunctionName.ToString(), *OwnerName(Object)));
		return;
	}
	// Assigned only after every check has passed, so a non-null Function goes together with an
	// initialized buffer, which the destructor relies on.
	Function = Found;
	Parms.reset(new uint8[static_cast<size_t>(std::max<int32>(Function->ParmsSize, 1))]);
	Function->InitializeStruct(Parms.get());
}

FBlueprintCall::~FBlueprintCall()
{
	if (Function && Parms)
	{
		Function->DestroyStruct(Parms.get());
	}
}

// Returns the property that describes the next argument and moves on, skipping the return value
// wherever it is declared. With the parameters Return, A, B the first call skips index 0, returns
// A and leaves NextParameter at 2. Out parameters count as inputs. One call too many records an
// error, which also makes Invoke fail.
const FProperty* FBlueprintCall::NextInput()
{
	if (!Function || !Error.IsEmpty())
	{
		return nullptr;
	}
	const TArray<FProperty*>& Parameters = Function->GetChildProperties();
	while (NextParameter < Parameters.Num() && Parameters[NextParameter]->HasAnyPropertyFlags(CPF_ReturnParm))
	{
		++NextParameter;
	}
	if (NextParameter >= Parameters.Num())
	{
		Fail(FString::Printf(TEXT("too many arguments for %s"), *FunctionNameForErrors()));
		return nullptr;
	}
	return Parameters[NextParameter++];
}

bool FBlueprintCall::Invoke()
{
	if (!Function || !Error.IsEmpty())
	{
		return false;
	}
	// The object was valid in Init but may have been destroyed while the arguments were gathered,
	// so it is tested again. Parameters that were never filled keep their initial values; their
	// number is not checked.
	if (!::IsValid(Object))
	{
		Fail(TEXT("the object is no longer valid"));
		return false;
	}
	Object->ProcessEvent(Function, Parms.get());
	return true;
}

// Keeps the first reason, as later failures usually just follow from it.
void FBlueprintCall::Fail(const FString& Reason)
{
	if (Error.IsEmpty())
	{
		Error = Reason;
	}
}

FString FBlueprintCall::FunctionNameForErrors() const
{
	return Function ? Function->GetName() : FString(TEXT("the function"));
}
