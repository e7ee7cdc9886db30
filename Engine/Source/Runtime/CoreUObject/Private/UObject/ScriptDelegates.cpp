/*
 * Binds callbacks by object and function name and calls them later. A binding holds a weak
 * reference, so it does not keep its target alive, and the function is looked up by name on each
 * use. The multicast form keeps a list of bindings, calls them through UObject::ProcessEvent and
 * drops dead ones as it goes.
 */
#include "UObject/ScriptDelegates.h"

#include "UObject/Class.h"
#include "UObject/Object.h"

void FScriptDelegate::BindUFunction(UObject* InObject, FName InFunctionName)
{
	Object = FWeakObjectPtr(InObject);
	FunctionName = InFunctionName;
}

void FScriptDelegate::Unbind()
{
	Object.Reset();
	FunctionName = NAME_None;
}

bool FScriptDelegate::IsBound() const
{
	const UObject* Target = Object.Get();
	return Target && !FunctionName.IsNone() && Target->FindFunction(FunctionName);
}

// Get(true) looks past garbage marks, so a binding is dead only if it has no name or its object
// has left its slot. ClearGarbage can bring a marked target back, and its binding then works
// again.
bool FScriptDelegate::IsCompactable() const
{
	return FunctionName.IsNone() || !Object.Get(true);
}

bool FMulticastScriptDelegate::IsBound() const
{
	return InvocationList.ContainsByPredicate([](const FScriptDelegate& Binding) { return Binding.IsBound(); });
}

bool FMulticastScriptDelegate::Contains(const UObject* InObject, FName InFunctionName) const
{
	return InvocationList.ContainsByPredicate(
	    [&](const FScriptDelegate& Binding)
	    { return Binding.GetUObjectEvenIfUnreachable() == InObject && Binding.GetFunctionName() == InFunctionName; });
}

void FMulticastScriptDelegate::AddUnique(const FScriptDelegate& Binding)
{
	InvocationList.AddUnique(Binding);
}

// Equal bindings are not looked for: adding one twice runs its handler twice per broadcast.
void FMulticastScriptDelegate::Add(const FScriptDelegate& Binding)
{
	InvocationList.Add(Binding);
}

void FMulticastScriptDelegate::Remove(const FScriptDelegate& Binding)
{
	InvocationList.Remove(Binding);
}

void FMulticastScriptDelegate::Remove(const UObject* InObject, FName InFunctionName)
{
	InvocationList.RemoveAll(
	    [&](const FScriptDelegate& Binding)
	    { return Binding.GetUObjectEvenIfUnreachable() == InObject && Binding.GetFunctionName() == InFunctionName; });
}

void FMulticastScriptDelegate::RemoveAll(const UObject* InObject)
{
	InvocationList.RemoveAll([&](const FScriptDelegate& Binding)
	                         { return Binding.GetUObjectEvenIfUnreachable() == InObject; });
}

void FMulticastScriptDelegate::ProcessMulticastDelegateImpl(void* Parameters) const
{
	if (InvocationList.IsEmpty())
	{
		return;
	}
	// Work on a copy: a handler may bind or unbind while we walk the bindings.
	const TArray<FScriptDelegate> Bindings = InvocationList;
	bool bFoundDeadBinding = false;
	// Because of the copy, a binding that an earlier handler removed is still called in this
	// round, and one that it added waits for the next.
	for (const FScriptDelegate& Binding : Bindings)
	{
		if (Binding.IsCompactable())
		{
			bFoundDeadBinding = true;
			continue;
		}
		// Null when the object is marked for destruction: skipped, but the binding stays.
		UObject* Target = Binding.GetUObject();
		UFunction* Function = Target ? Target->FindFunction(Binding.GetFunctionName()) : nullptr;
		if (Function)
		{
			Target->ProcessEvent(Function, Parameters);
		}
	}
	if (bFoundDeadBinding)
	{
		// Cleans the live list, not the copy, so changes made by handlers are kept.
		InvocationList.RemoveAll([](const FScriptDelegate& Binding) { return Binding.IsCompactable(); });
	}
}
