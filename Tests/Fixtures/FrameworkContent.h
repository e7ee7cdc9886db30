#pragma once

#include "CoreMinimal.h"
#include "TestJournal.h"

class UClass;

/**
 * Content of the game as Blueprint classes made at run time, the way the game's assets give the
 * engine its classes. Every class records what it does in a journal.
 */
namespace FrameworkContent
{
/**
 * A loading-screen widget class derived from UUserWidget; each widget it makes records "Widget" when
 * initialised. bAbstract makes a class of which no widget can be made.
 */
UClass* MakeWidgetClass(const FString& ClassName, const FString& PackageName, FTestJournalRef Journal,
                        bool bAbstract = false);

struct FGameInstanceOptions
{
	/** WidgetClass's default; null leaves it unset. */
	UClass* WidgetClass = nullptr;
	/** Whether the class implements LevelLoaded (recording "LevelLoaded") and ReceiveInit ("ReceiveInit"). */
	bool bImplementLevelLoaded = true;
	bool bImplementReceiveInit = true;
	/** Runs inside LevelLoaded and ReceiveInit after the entry is recorded, with the game instance. */
	TFunction<void(UObject* Self)> OnLevelLoaded;
	TFunction<void(UObject* Self)> OnReceiveInit;
};

/** A game-instance class derived from UGameInstanceWithLoadingScreen, as content's game instance is. */
UClass* MakeGameInstanceClass(const FString& ClassName, const FString& PackageName, FTestJournalRef Journal,
                              const FGameInstanceOptions& Options);

/** A world-settings class of content's, derived from Parent (the game's class or the engine's). */
UClass* MakeWorldSettingsClass(const FString& ClassName, const FString& PackageName, UClass* Parent);
} // namespace FrameworkContent
