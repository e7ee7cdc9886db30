#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Templates/SubclassOf.h"

#include "GameInstanceWithLoadingScreen.generated.h"

class UUserWidget;
class UWorld;

/**
 * The game instance: it shows a loading-screen widget of WidgetClass around every map load and raises
 * LevelLoaded once the load has ended. Content chooses the widget class and implements LevelLoaded
 * in a Blueprint class derived from this one.
 */
UCLASS()
class KORVANTHADE_API UGameInstanceWithLoadingScreen : public UGameInstance
{
	GENERATED_BODY()

public:
	UGameInstanceWithLoadingScreen(const FObjectInitializer& ObjectInitializer);

	/** The engine's initialisation (content's ReceiveInit runs there), then the two map-load subscriptions. */
	virtual void Init() override;

	/** Start of a map load: hands the movie player a set-up with a new widget of WidgetClass, if one can be made. */
	UFUNCTION()
	virtual void BeginLoadingScreen(const FString& MapName);

	/** End of a map load or a seamless travel (InLoadedWorld none when the load failed): raises LevelLoaded. */
	UFUNCTION()
	virtual void EndLoadingScreen(UWorld* InLoadedWorld);

	/** Content's start of the new level, after the loading screen is over. */
	UFUNCTION(BlueprintImplementableEvent)
	void LevelLoaded();

	/** The loading screen's widget class; none shows no loading screen. */
	UPROPERTY(EditAnywhere, Category = "Loading Screen")
	TSubclassOf<UUserWidget> WidgetClass;
};
