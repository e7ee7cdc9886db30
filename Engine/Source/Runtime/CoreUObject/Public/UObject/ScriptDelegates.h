#pragma once

#include "Containers/Array.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"

class UObject;

/** A dynamic binding: a weakly held object and the name of one of its reflected functions. */
class COREUOBJECT_API FScriptDelegate
{
public:
	FScriptDelegate() = default;
	void BindUFunction(UObject* InObject, FName InFunctionName);
	void Unbind();
	/** Bound to a live object whose class has the function. */
	bool IsBound() const;
	/** The object no longer exists, or no function name was given: the binding can go. */
	bool IsCompactable() const;
	UObject* GetUObject() const { return Object.Get(); }
	UObject* GetUObjectEvenIfUnreachable() const { return Object.Get(true); }
	FName GetFunctionName() const { return FunctionName; }
	bool operator==(const FScriptDelegate& Other) const
	{
		return Object == Other.Object && FunctionName == Other.FunctionName;
	}

private:
	FWeakObjectPtr Object;
	FName FunctionName;
};

/**
 * An ordered list of dynamic bindings. A broadcast works on a copy of the list taken at its start
 * and visits the bindings in list order (new bindings go to the end). A binding runs when its
 * object is alive and its class has the function; a binding whose object is gone, or that names
 * no function, is removed; one whose object is marked for destruction or lacks the function is
 * skipped and kept. No synchronisation: game thread only.
 */
class COREUOBJECT_API FMulticastScriptDelegate
{
public:
	bool IsBound() const;
	bool Contains(const FScriptDelegate& Binding) const { return InvocationList.Contains(Binding); }
	bool Contains(const UObject* InObject, FName InFunctionName) const;
	/** Adds the binding unless the list holds it already. */
	void AddUnique(const FScriptDelegate& Binding);
	void Add(const FScriptDelegate& Binding);
	void Remove(const FScriptDelegate& Binding);
	void Remove(const UObject* InObject, FName InFunctionName);
	void RemoveAll(const UObject* InObject);
	void Clear() { InvocationList.Reset(); }
	int32 Num() const { return InvocationList.Num(); }
	const TArray<FScriptDelegate>& GetInvocationList() const { return InvocationList; }

	/** Calls each live binding with the parameter block (laid out as the signature's parameters). */
	template <class UObjectTemplate>
	void ProcessMulticastDelegate(void* Parameters) const
	{
		ProcessMulticastDelegateImpl(Parameters);
	}

private:
	void ProcessMulticastDelegateImpl(void* Parameters) const;
	mutable TArray<FScriptDelegate> InvocationList;
};

/** Typed base of the delegate types that DECLARE_DYNAMIC_MULTICAST_DELEGATE_* declares. */
template <typename... ParamTypes>
class TBaseDynamicMulticastDelegate : public FMulticastScriptDelegate
{
};

#define FUNC_DECLARE_DYNAMIC_MULTICAST_DELEGATE_BODY(DelegateName)                                                     \
	BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _DELEGATE)

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(DelegateName)                                                               \
	FUNC_DECLARE_DYNAMIC_MULTICAST_DELEGATE_BODY(DelegateName)                                                         \
	class DelegateName : public TBaseDynamicMulticastDelegate<>                                                        \
	{                                                                                                                  \
	public:                                                                                                            \
		void Broadcast() const { DelegateName##_DelegateWrapper(*this); }                                              \
	};

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type, Param1Name)                              \
	FUNC_DECLARE_DYNAMIC_MULTICAST_DELEGATE_BODY(DelegateName)                                                         \
	class DelegateName : public TBaseDynamicMulticastDelegate<Param1Type>                                              \
	{                                                                                                                  \
	public:                                                                                                            \
		void Broadcast(Param1Type Param1Name) const { DelegateName##_DelegateWrapper(*this, Param1Name); }             \
	};

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param1Name, Param2Type, Param2Name)     \
	FUNC_DECLARE_DYNAMIC_MULTICAST_DELEGATE_BODY(DelegateName)                                                         \
	class DelegateName : public TBaseDynamicMulticastDelegate<Param1Type, Param2Type>                                  \
	{                                                                                                                  \
	public:                                                                                                            \
		void Broadcast(Param1Type Param1Name, Param2Type Param2Name) const                                             \
		{                                                                                                              \
			DelegateName##_DelegateWrapper(*this, Param1Name, Param2Name);                                             \
		}                                                                                                              \
	};
