#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "ProbeActor.generated.h"

/** An actor that counts how often it is asked for its world, with one property of each edit kind. */
UCLASS()
class AProbeActor : public AActor
{
	GENERATED_BODY()

public:
	UWorld* GetWorld() const override;

	UPROPERTY(EditAnywhere)
	int32 Editable = 0;

	UPROPERTY(VisibleAnywhere)
	int32 VisibleOnly = 0;

	UPROPERTY(EditDefaultsOnly)
	int32 DefaultsOnly = 0;

	mutable int32 WorldQueries = 0;
};
