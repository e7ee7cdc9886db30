#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "webservice/HTTPHelper.h"
#include "webservice/WebServiceTypes.h"

#include <functional>
#include <vector>

#include "TestObjects.generated.h"

/** Holds references the garbage collector must follow, and records calls made to it by name. */
UCLASS()
class UTestObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	UObject* Reference = nullptr;

	UPROPERTY(BlueprintReadOnly)
	FString ReadOnlyText;

	UPROPERTY(BlueprintReadWrite)
	int32 Counter = 0;

	UPROPERTY()
	FString HiddenText;

	UPROPERTY(BlueprintAssignable)
	FLoginResponseSignature OnLogin;

	UPROPERTY()
	FLoginResponseSignature HiddenDelegate;

	/** An event content may implement; natively it has no body. */
	UFUNCTION(BlueprintImplementableEvent)
	void OnPinged(int32 Value);

	/** A native handler that fits the login delegate's signature. */
	UFUNCTION()
	void HandleLogin(FGenericResponse ResponseStruct, bool bSuccess);

	UFUNCTION(BlueprintCallable)
	void AddToCounter(int32 Amount, FString Label);

	UFUNCTION()
	void NotCallableFromBlueprint();

	UFUNCTION(BlueprintPure)
	static int32 Twice(int32 Value);

	/** What HandleLogin received, in order; and what each call runs afterwards, if anything. */
	std::vector<std::pair<FGenericResponse, bool>> ReceivedLogins;
	std::function<void(UTestObject*)> OnHandleLogin;
	FString LastLabel;
};
