// The game as the engine starts it: content's game instance named in the project's settings, the
// entry map loaded behind the loading screen, and content reading the level's settings.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/UserWidget.h"
#include "CoreMinimal.h"
#include "Engine/ContentRegistry.h"
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "FrameworkContent.h"
#include "MoviePlayer.h"
#include "Printers.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundWave.h"
#include "framework/KorvanthadeWorldSettings.h"

#include <gtest/gtest.h>

namespace
{
// Starts the engine once with content registered in memory, then checks the order in which
// start-up and a later map load reach that content. RegisterContent fills the registry,
// SetUpTestSuite starts the engine with settings that name the registered game instance class and
// map, and what the start left is copied into GStart. Content's callbacks write to the one shared
// journal, so the order of its entries is what the tests compare. Registration has to come before
// the start, because start-up itself loads the class and the map.
FTestJournalRef GJournal = MakeJournal();

/** What content does in LevelLoaded: find the level's settings by a Blueprint call, read both values by name. */
void ReadTheLevelsSettings(UObject* GameInstance)
{
	// The function is found by its name at run time, so a rename in the class would compile here
	// and show up as "no settings" in the journal.
	FBlueprintCall Call(AKorvanthadeWorldSettings::StaticClass(), TEXT("GetKorvanthadeGameWorldSettings"));
	Call.Arg(GameInstance);
	AKorvanthadeWorldSettings* Settings = Call.Invoke() ? Call.GetReturnValue<AKorvanthadeWorldSettings*>() : nullptr;
	// Day differs from the Sunset saved in the entry map: a read that left this variable alone
	// would journal "DayTime Day" and fail the comparison.
	ELevelDaytime DayTime = ELevelDaytime::Day;
	USoundBase* Music = nullptr;
	// The null test has to stand first, since the property reads need an object. A failed call and
	// a failed read of either value end in the same journal entry.
	if (!Settings || !FBlueprintAccess::GetPropertyValue(Settings, TEXT("DayTime"), DayTime) ||
	    !FBlueprintAccess::GetPropertyValue(Settings, TEXT("LevelMusic"), Music))
	{
		GJournal->Add(TEXT("no settings"));
		return;
	}
	// The value serves directly as an index, which holds while the enumerators count up from 0 in
	// order: Sunset is 1, and entry 1 gives the short name "Sunset".
	GJournal->Add(TEXT("DayTime ") + StaticEnum<ELevelDaytime>()->GetNameStringByIndex(static_cast<int32>(DayTime)));
	GJournal->Add(TEXT("LevelMusic ") + (Music ? Music->GetName() : FString(TEXT("None"))));
}

/** The game's content, registered before the engine starts, as the game's asset files would be there. */
void RegisterContent()
{
	FContentRegistry& Content = FContentRegistry::Get();
	Content.RegisterPackage(
	    TEXT("/Game/UI/WBP_LoadingScreen"), [](UPackage* Package)
	    { FrameworkContent::MakeWidgetClass(TEXT("WBP_LoadingScreen_C"), Package->GetName(), GJournal); });
	Content.RegisterPackage(
	    TEXT("/Game/Blueprints/BP_GameInstance"),
	    [](UPackage* Package)
	    {
		    FrameworkContent::FGameInstanceOptions Options;
		    // The path is the package name, a dot and the class name, so it must agree with the
		    // name passed to MakeWidgetClass above, including the "_C" ending.
		    Options.WidgetClass =
		        StaticLoadClass(UUserWidget::StaticClass(), TEXT("/Game/UI/WBP_LoadingScreen.WBP_LoadingScreen_C"));
		    // The player is asked at the moment LevelLoaded runs, so the journal shows whether the
		    // screen had ended by then, not merely that it ended at some time.
		    Options.OnLevelLoaded = [](UObject* Self)
		    {
			    GJournal->Add(GetMoviePlayer()->IsMovieCurrentlyPlaying() ? TEXT("screen still up")
			                                                              : TEXT("screen over"));
			    ReadTheLevelsSettings(Self);
		    };
		    FrameworkContent::MakeGameInstanceClass(TEXT("BP_GameInstance_C"), Package->GetName(), GJournal, Options);
	    });
	Content.RegisterPackage(TEXT("/Game/Blueprints/BP_LevelSettings"),
	                        [](UPackage* Package)
	                        {
		                        FrameworkContent::MakeWorldSettingsClass(TEXT("BP_LevelSettings_C"), Package->GetName(),
		                                                                 AKorvanthadeWorldSettings::StaticClass());
	                        });
	Content.RegisterPackage(TEXT("/Game/Audio/EntryTheme"), [](UPackage* Package)
	                        { NewObject<USoundWave>(Package, USoundWave::StaticClass(), TEXT("EntryTheme")); });
	FMapAsset Entry;
	Entry.PersistentLevel.WorldSettingsClassPath = TEXT("/Game/Blueprints/BP_LevelSettings.BP_LevelSettings_C");
	// Values are saved as text under the property's name. The music is an object path, which must
	// match the package and the object name registered for the sound above.
	Entry.PersistentLevel.WorldSettings = {{TEXT("DayTime"), TEXT("Sunset")},
	                                       {TEXT("LevelMusic"), TEXT("/Game/Audio/EntryTheme.EntryTheme")}};
	Content.RegisterMap(TEXT("/Game/Maps/Entry"), Entry);
}

/** What the engine's start-up left, seen before any test changes it. */
struct FStartState
{
	// A copy of the entries, because a later test empties the shared journal.
	TArray<FString> Journal;
	UClass* GameInstanceClass = nullptr;
	FString MapName;
	UClass* WorldSettingsClass = nullptr;
};
FStartState GStart;

class GameStartup : public FEngineTest
{
protected:
	static void SetUpTestSuite()
	{
		// A repeated run of the suite in one process finds the engine already up and keeps the
		// first GStart. The tests rely on this suite being the one that starts the engine.
		if (GEngine)
		{
			return;
		}
		RegisterContent();
		// One -ini switch carries both overrides, separated by a comma. The game instance is named
		// by its full class path, the map by its package path alone.
		FEngineTestEnvironment::EnsureStarted(
		    TEXT("-ini:Engine:[/Script/EngineSettings.GameMapsSettings]:GameInstanceClass=/Game/Blueprints/"
		         "BP_GameInstance.BP_GameInstance_C,[/Script/EngineSettings.GameMapsSettings]:GameDefaultMap=/Game/"
		         "Maps/Entry"));
		UGameInstance* Instance = FEngineTestEnvironment::GetGameEngine()->GameInstance;
		GStart.Journal = GJournal->Entries;
		GStart.GameInstanceClass = Instance->GetClass();
		GStart.MapName = Instance->GetWorld()->GetMapName();
		GStart.WorldSettingsClass = Instance->GetWorld()->GetWorldSettings()->GetClass();
	}
};

TEST_F(GameStartup, TheEngineMakesContentsGameInstanceAndLoadsTheEntryMapBehindTheLoadingScreen)
{
	ASSERT_NE(GStart.GameInstanceClass, nullptr);
	EXPECT_EQ(GStart.GameInstanceClass->GetPathName(),
	          FString(TEXT("/Game/Blueprints/BP_GameInstance.BP_GameInstance_C")));
	EXPECT_EQ(GStart.MapName, FString(TEXT("Entry")));
	EXPECT_EQ(GStart.WorldSettingsClass->GetPathName(),
	          FString(TEXT("/Game/Blueprints/BP_LevelSettings.BP_LevelSettings_C")));
	const TArray<FString> Expected = {TEXT("ReceiveInit"), TEXT("Widget"),         TEXT("LevelLoaded"),
	                                  TEXT("screen over"), TEXT("DayTime Sunset"), TEXT("LevelMusic EntryTheme")};
	EXPECT_EQ(GStart.Journal, Expected)
	    << "Init, then the entry map's load: a widget for its screen, and LevelLoaded once the screen is over";
}

TEST_F(GameStartup, EveryLaterLoadGoesTheSameWay)
{
	GJournal->Entries.Reset();
	FString Error;
	ASSERT_TRUE(LoadMap(TEXT("/Game/Maps/Entry"), &Error)) << Utf8(Error);
	// There is no "ReceiveInit" here: the game instance made at start-up lives on across map
	// loads, so a load does not initialise it again.
	const TArray<FString> Expected = {TEXT("Widget"), TEXT("LevelLoaded"), TEXT("screen over"), TEXT("DayTime Sunset"),
	                                  TEXT("LevelMusic EntryTheme")};
	EXPECT_EQ(GJournal->Entries, Expected);
}
} // namespace
