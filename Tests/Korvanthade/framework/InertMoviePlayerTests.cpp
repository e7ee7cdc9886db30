// A run started with -NoLoadingScreen: the engine offers the inert movie player, which ignores the
// game's set-ups; the game instance goes on as usual.

#include "CoreMinimal.h"
#include "EngineTestFixture.h"
#include "FrameworkContent.h"
#include "MoviePlayer.h"
#include "Printers.h"
#include "Widgets/SWidget.h"

#include <gtest/gtest.h>

namespace
{
// Checks that with loading screens switched off the movie player drops what it is given, while a
// map load still runs content's own steps. The first test hands a set-up straight to the player;
// the second goes through a game instance and reads the order of events from the journal. Both
// need an engine that was started with the switch given in SetUpTestSuite.
class InertMoviePlayer : public FEngineTest
{
protected:
	static void SetUpTestSuite() { FEngineTestEnvironment::EnsureStarted(TEXT("-NoLoadingScreen")); }

	FTestJournalRef Journal = MakeJournal();
};

TEST_F(InertMoviePlayer, IgnoresEverySetUpAndShowsNothing)
{
	ASSERT_FALSE(IsMoviePlayerEnabled());
	IGameMoviePlayer* Player = GetMoviePlayer();
	FLoadingScreenAttributes Screen;
	Screen.WidgetLoadingScreen = MakeShared<SWidget>(FName(TEXT("SProbe")));
	Screen.MoviePaths.Add(TEXT("Movies/Intro.mp4"));
	Player->SetupLoadingScreen(Screen);
	EXPECT_FALSE(Player->GetLoadingScreenAttributes().IsValid()) << "the set-up is ignored";
	EXPECT_FALSE(Player->LoadingScreenIsPrepared());
	EXPECT_FALSE(Player->PlayMovie());
	EXPECT_FALSE(Player->IsMovieCurrentlyPlaying());
	// The one reference is held by the local Screen. Had the player stored the attributes, its
	// copy of the shared pointer would make the count 2.
	EXPECT_EQ(Screen.WidgetLoadingScreen.GetSharedReferenceCount(), 1) << "the player keeps no copy";
}

TEST_F(InertMoviePlayer, TheGameStillMakesItsWidgetAndRaisesLevelLoaded)
{
	const FString WidgetName = UniqueName(TEXT("WBP_LoadingScreen"));
	FrameworkContent::FGameInstanceOptions Options;
	Options.WidgetClass =
	    FrameworkContent::MakeWidgetClass(WidgetName + TEXT("_C"), TEXT("/Game/Tests/") + WidgetName, Journal);
	const FString InstanceName = UniqueName(TEXT("BP_GameInstance"));
	StartGameInstance(FrameworkContent::MakeGameInstanceClass(InstanceName + TEXT("_C"),
	                                                          TEXT("/Game/Tests/") + InstanceName, Journal, Options));
	// Playback, if it began, would add "Started" to the journal, and the exact comparison below
	// would then fail.
	OnPlaybackStarted([Journal = Journal]() { Journal->Add(TEXT("Started")); });
	const FString Map = TEXT("/Game/Maps/Tests/") + UniqueName(TEXT("Quiet"));
	AddMap(Map, FMapAsset());
	// Drops whatever starting the game instance journaled, so that the comparison covers the map
	// load alone.
	Journal->Entries.Reset();

	ASSERT_TRUE(LoadMap(Map));
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("Widget"), TEXT("LevelLoaded")}))
	    << "the set-up is handed over and ignored: nothing is shown";
	EXPECT_FALSE(GetMoviePlayer()->GetLoadingScreenAttributes().IsValid());
}
} // namespace
