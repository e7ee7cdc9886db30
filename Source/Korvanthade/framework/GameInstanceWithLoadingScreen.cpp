#include "framework/GameInstanceWithLoadingScreen.h"

#include "Blueprint/UserWidget.h"
#include "MoviePlayer.h"
#include "UObject/UObjectGlobals.h"

UGameInstanceWithLoadingScreen::UGameInstanceWithLoadingScreen(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
	WidgetClass = nullptr;
}

void UGameInstanceWithLoadingScreen::Init()
{
	Super::Init();
	// Held weakly and never removed: they stop running once this instance is gone.
	FCoreUObjectDelegates::PreLoadMap.AddUObject(this, &UGameInstanceWithLoadingScreen::BeginLoadingScreen);
	FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UGameInstanceWithLoadingScreen::EndLoadingScreen);
}

void UGameInstanceWithLoadingScreen::BeginLoadingScreen(const FString& MapName)
{
	UUserWidget* Widget = nullptr;
	// The class test also catches altered data that put some other class into WidgetClass.
	if (WidgetClass && WidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		if (UWorld* World = GetWorld())
		{
			Widget = CreateWidget<UUserWidget>(World, WidgetClass);
		}
	}

	FLoadingScreenAttributes LoadingScreen;
	// The screen stays until the movie player's own load-end wait, not merely until loading completes.
	LoadingScreen.bAutoCompleteWhenLoadingCompletes = false;
	if (Widget)
	{
		LoadingScreen.WidgetLoadingScreen = Widget->TakeWidget();
	}
	GetMoviePlayer()->SetupLoadingScreen(LoadingScreen);
}

void UGameInstanceWithLoadingScreen::EndLoadingScreen(UWorld* InLoadedWorld)
{
	LevelLoaded();
}
