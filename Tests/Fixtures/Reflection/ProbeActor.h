#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"

#include "ProbeActor.generated.h"

class USoundBase;

/** An actor that counts how often it is asked for its world, with properties of each edit kind and reference kind. */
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

	UPROPERTY(EditAnywhere)
	USoundBase* Sound = nullptr;

	UPROPERTY(EditAnywhere)
	TSubclassOf<AActor> ActorClass;

	mutable int32 WorldQueries = 0;
};
