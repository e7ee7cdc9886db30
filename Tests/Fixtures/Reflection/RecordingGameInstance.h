#pragma once

#include "CoreMinimal.h"
#include "framework/GameInstanceWithLoadingScreen.h"

#include "RecordingGameInstance.generated.h"

/** A native game instance of the game's kind whose overrides of the two loading-screen handlers record their calls. */
UCLASS()
class URecordingGameInstance : public UGameInstanceWithLoadingScreen
{
	GENERATED_BODY()

public:
	URecordingGameInstance(const FObjectInitializer& ObjectInitializer);

	void BeginLoadingScreen(const FString& MapName) override;
	void EndLoadingScreen(UWorld* InLoadedWorld) override;

	TArray<FString> BegunMaps;
	TArray<UWorld*> EndedWorlds;
};
