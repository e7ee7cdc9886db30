#pragma once

#include "CoreMinimal.h"
#include "EnginePump.h"
#include "ObjectTestFixture.h"
#include "Printers.h"
#include "SchoolService.h"
#include "ScopedSettings.h"
#include "Blueprint/BlueprintAccess.h"
#include "UObject/GCObject.h"
#include "webservice/HTTPHelper.h"
#include "webservice/WebServiceTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** One broadcast as a Blueprint event bound to the client received it. */
struct FDelivery
{
	/** The client's delegate it came through: "OnLoginResponse", "OnLogoutResponse", ... */
	FString Delegate;
	UObject* Listener = nullptr;
	/** The record, for the login and logout delegates. */
	FGenericResponse Generic;
	/** The record, for the score delegates. */
	FOnlineSavegameResponse Savegame;
	bool bSuccess = false;
	/** Whether it arrived before the operation call that caused it returned. */
	bool bDuringCall = false;
};

/**
 * Content's side of the web service: a started engine, the local school service with the
 * configured key, a client made as content makes it, and a Blueprint listener whose events are
 * bound to the client's four delegates. Operations are called by name; deliveries are recorded.
 */
class FWebServiceTest : public FObjectTest
{
public:
	static FString ConfiguredServiceKey();
	static FPlayerOnlineProfile ProfileWithId(const TCHAR* Id);
	/** Whether every text field of a record, those of its Content included, is empty. */
	template <typename RecordType>
	static bool IsEmptyRecord(const RecordType& Record)
	{
		return AreAllTextFieldsEmpty(RecordType::StaticStruct(), &Record);
	}

protected:
	void SetUp() override;
	void TearDown() override;

	/** A new client with a new listener bound to all four of its delegates. */
	UHTTPHelper* NewBoundClient(TStrongObjectPtr<UObject>& OutListener);

	/** Calls an operation of the client by name, as Blueprint does; the call must be accepted. */
	template <typename... ArgTypes>
	void Call(UHTTPHelper* Target, const TCHAR* Operation, const ArgTypes&... Args)
	{
		FString Error;
		SetInCall(true);
		const bool bRan = CallBlueprintFunction(Target, Operation, &Error, Args...);
		SetInCall(false);
		EXPECT_TRUE(bRan) << Utf8(Operation) << ": " << Utf8(Error);
	}

	/** Ticks the engine until Count deliveries in all arrived (or a generous time limit passed). */
	bool WaitForDeliveries(size_t Count) const;
	/** Ticks until the service has received Count requests. */
	bool WaitForRequests(size_t Count) const;
	/** Ticks until the engine has no request in flight, then a little longer for late deliveries. */
	void WaitUntilNothingIsInFlight() const;

	FString Url(const char* Path) const;
	static std::vector<FDelivery>& Deliveries();

	FScopedSettings Settings;
	std::unique_ptr<FSchoolService> Service;
	TStrongObjectPtr<UHTTPHelper> Client;
	TStrongObjectPtr<UObject> Listener;

private:
	static void SetInCall(bool bInCall);
	static bool AreAllTextFieldsEmpty(const UStruct* Struct, const void* Value);
};
