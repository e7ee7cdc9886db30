/*
 * Converts JSON values to plain types and frees nested trees. Each As function starts from a
 * default and passes it to the matching TryGet function, so a conversion that writes nothing
 * yields that default. The array destructor and ReleaseAll work together through a list of pending
 * containers, which replaces recursion.
 */
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonTreeRelease.h"

namespace
{
// AsArray and AsObject return references, so their fallbacks must outlive the call.
const TArray<TSharedPtr<FJsonValue>> EmptyArray;
const TSharedPtr<FJsonObject> NullObject;

// Identity projection for TakeContainers: array elements already are the pointers it moves.
TSharedPtr<FJsonValue>& Self(TSharedPtr<FJsonValue>& Value)
{
	return Value;
}

} // namespace

FString FJsonValue::AsString() const
{
	FString Result;
	TryGetString(Result);
	return Result;
}

double FJsonValue::AsNumber() const
{
	double Result = 0.0;
	TryGetNumber(Result);
	return Result;
}

bool FJsonValue::AsBool() const
{
	bool bResult = false;
	TryGetBool(bResult);
	return bResult;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Result = &EmptyArray;
	TryGetArray(Result);
	return *Result;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Result = &NullObject;
	TryGetObject(Result);
	return *Result;
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
	OutString = Value;
	return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	OutString = FString::SanitizeFloat(Value, 0);
	return true;
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
	OutNumber = Value;
	return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
	OutString = bValue ? TEXT("true") : TEXT("false");
	return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
	OutBool = bValue;
	return true;
}

// The nested containers must leave before Values is destroyed, or each level would free the next
// on the call stack.
FJsonValueArray::~FJsonValueArray()
{
	std::vector<TSharedPtr<FJsonValue>> Pending;
	FJsonTreeRelease::TakeContainers(Values, Self, Pending);
	FJsonTreeRelease::ReleaseAll(Pending);
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	// Hands out a pointer into this value, not a copy; it is good only while the value lives.
	OutArray = &Values;
	return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
	OutObject = &Object;
	return true;
}

void FJsonTreeRelease::ReleaseAll(std::vector<TSharedPtr<FJsonValue>>& Pending)
{
	while (!Pending.empty())
	{
		// Value is freed at the end of each round, after its children moved to Pending. For
		// [[[]]], the outer destructor queues [[]]; the loop takes [] out of it, frees the emptied
		// array, then frees [].
		TSharedPtr<FJsonValue> Value = MoveTemp(Pending.back());
		Pending.pop_back();
		// Only a container that nobody else holds is freed here; a shared one stays whole for its other owners.
		if (Value.GetSharedReferenceCount() != 1)
		{
			continue;
		}
		if (Value->Type == EJson::Array)
		{
			TakeContainers(static_cast<FJsonValueArray&>(*Value).Values, Self, Pending);
		}
		else if (Value->Type == EJson::Object)
		{
			const TSharedPtr<FJsonObject>& Object = static_cast<FJsonValueObject&>(*Value).Object;
			// The object can have owners besides this value, for example a pointer copied from
			// AsObject; its members must then stay in place.
			if (Object.GetSharedReferenceCount() == 1)
			{
				TakeContainers(Object->Members, FJsonTreeRelease::MemberValue, Pending);
			}
		}
	}
}
