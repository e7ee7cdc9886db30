/*
 * Keeps what each call passed in members; HandleLogin records the login first, so the optional
 * callback already finds it in ReceivedLogins.
 */
#include "Reflection/TestObjects.h"

void UTestObject::HandleLogin(FGenericResponse ResponseStruct, bool bSuccess)
{
	ReceivedLogins.emplace_back(ResponseStruct, bSuccess);
	if (OnHandleLogin)
	{
		OnHandleLogin(this);
	}
}

void UTestObject::AddToCounter(int32 Amount, FString Label)
{
	Counter += Amount;
	LastLabel = Label;
}

void UTestObject::NotCallableFromBlueprint() {}

int32 UTestObject::Twice(int32 Value)
{
	return Value * 2;
}
