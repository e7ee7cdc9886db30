// The loading-screen movie player: its set-up record, when it shows a screen, and how its own
// map-load handlers work around the engine's map load.

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "EngineTestFixture.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "MoviePlayer.h"
#include "Printers.h"
#include "TestJournal.h"
#include "Widgets/SWidget.h"

#include <gtest/gtest.h>

namespace
{
static_assert(sizeof(TEnumAsByte<EMoviePlaybackType>) == 1, "the playback type is one byte");

TEST(LoadingScreenAttributes, DefaultsAreTheEnginesAndNothingIsShown)
{
	const FLoadingScreenAttributes Defaults;
	EXPECT_FALSE(Defaults.WidgetLoadingScreen.IsValid());
	EXPECT_TRUE(Defaults.MoviePaths.IsEmpty());
	EXPECT_EQ(Defaults.MinimumLoadingScreenDisplayTime, -1.0f);
	EXPECT_TRUE(Defaults.bAutoCompleteWhenLoadingCompletes);
	EXPECT_TRUE(Defaults.bMoviesAreSkippable);
	EXPECT_FALSE(Defaults.bWaitForManualStop);
	EXPECT_FALSE(Defaults.bAllowInEarlyStartup);
	EXPECT_FALSE(Defaults.bAllowEngineTick);
	EXPECT_EQ(Defaults.PlaybackType, MT_Normal);
	EXPECT_EQ(static_cast<int32>(MT_Normal), 0);
	EXPECT_FALSE(Defaults.IsValid()) << "neither a widget nor a movie";

	FLoadingScreenAttributes WithMovie;
	WithMovie.MoviePaths.Add(TEXT("Movies/Intro.mp4"));
	EXPECT_TRUE(WithMovie.IsValid());
	FLoadingScreenAttributes WithWidget;
	WithWidget.WidgetLoadingScreen = MakeShared<SWidget>(FName(TEXT("SProbe")));
	EXPECT_TRUE(WithWidget.IsValid());
}

class MoviePlayer : public FEngineTest
{
protected:
	// The plain engine class replaces the configured game instance, so that whatever that class
	// does around map loads stays out of the journal. The playback handlers record what the player
	// reports, and the base fixture unbinds them after the test.
	void SetUp() override
	{
		StartGameInstance(UGameInstance::StaticClass());
		Map = TEXT("/Game/Maps/Tests/") + UniqueName(TEXT("Movie"));
		AddMap(Map, FMapAsset());
		OnPlaybackStarted([Journal = Journal]() { Journal->Add(TEXT("Started")); });
		OnPlaybackFinished([Journal = Journal]() { Journal->Add(TEXT("Finished")); });
	}

	static FLoadingScreenAttributes WidgetScreen()
	{
		FLoadingScreenAttributes Screen;
		Screen.WidgetLoadingScreen = MakeShared<SWidget>(FName(TEXT("SProbe")));
		// A fresh record holds true here, so a test that finds false in the player's record knows
		// that the value was copied and not defaulted.
		Screen.bAutoCompleteWhenLoadingCompletes = false;
		return Screen;
	}

	FTestJournalRef Journal = MakeJournal();
	// Path of the default-made map registered for this test, such as "/Game/Maps/Tests/Movie_3".
	FString Map;
};

TEST_F(MoviePlayer, TheRunHasTheRealPlayerWhichKeepsACopyOfTheSetUp)
{
	ASSERT_TRUE(IsMoviePlayerEnabled());
	IGameMoviePlayer* Player = GetMoviePlayer();
	FLoadingScreenAttributes Screen = WidgetScreen();
	Screen.MoviePaths.Add(TEXT("Movies/Intro.mp4"));
	Screen.MinimumLoadingScreenDisplayTime = 2.5f;
	Screen.PlaybackType = MT_Looped;
	Player->SetupLoadingScreen(Screen);
	// The raw pointer serves only for the comparison below; once Screen is emptied, the player's
	// copy is what keeps the widget alive.
	SWidget* Shown = Screen.WidgetLoadingScreen.Get();
	Screen = FLoadingScreenAttributes();

	const FLoadingScreenAttributes& Held = Player->GetLoadingScreenAttributes();
	EXPECT_EQ(Held.WidgetLoadingScreen.Get(), Shown) << "the player's copy keeps the widget";
	EXPECT_EQ(Held.MoviePaths, TArray<FString>{TEXT("Movies/Intro.mp4")});
	EXPECT_EQ(Held.MinimumLoadingScreenDisplayTime, 2.5f);
	EXPECT_FALSE(Held.bAutoCompleteWhenLoadingCompletes);
	EXPECT_EQ(Held.PlaybackType, MT_Looped);
	EXPECT_TRUE(Player->LoadingScreenIsPrepared());
	EXPECT_FALSE(Player->WillAutoCompleteWhenLoadFinishes());

	Player->SetupLoadingScreen(FLoadingScreenAttributes());
	EXPECT_FALSE(Player->LoadingScreenIsPrepared()) << "a later set-up replaces the earlier one";
}

TEST_F(MoviePlayer, AScreenPlaysOnlyWithSomethingToShowAndOnlyOnceAtATime)
{
	IGameMoviePlayer* Player = GetMoviePlayer();
	EXPECT_FALSE(Player->PlayMovie()) << "nothing to show";
	Player->SetupLoadingScreen(WidgetScreen());
	ASSERT_TRUE(Player->PlayMovie());
	EXPECT_TRUE(Player->IsMovieCurrentlyPlaying());
	EXPECT_FALSE(Player->PlayMovie()) << "one screen plays at a time";

	Player->StopMovie();
	EXPECT_FALSE(Player->IsMovieCurrentlyPlaying());
	EXPECT_FALSE(Player->LoadingScreenIsPrepared()) << "the set-up served its screen";
	// No screen plays by now, so a wait that hung or a second Finished in the journal would show
	// that these calls act without one.
	Player->WaitForMovieToFinish();
	Player->StopMovie();
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("Started"), TEXT("Finished")}))
	    << "stopping or waiting without a screen does nothing";
}

TEST_F(MoviePlayer, AMapLoadShowsTheSetUpFromItsStartUntilThePlayersWaitAtItsEnd)
{
	// An older end handler than the player's, which subscribes anew at every load start.
	OnPostLoadMap(
	    [Journal = Journal](UWorld*)
	    { Journal->Add(GetMoviePlayer()->IsMovieCurrentlyPlaying() ? TEXT("end, playing") : TEXT("end, over")); });
	OnPreLoadMap(
	    [Journal = Journal](const FString&)
	    { Journal->Add(GetMoviePlayer()->IsMovieCurrentlyPlaying() ? TEXT("start, playing") : TEXT("start")); });
	// The test's start handler is newer than the player's, so it runs before playback begins and
	// records plain "start". The player binds its end handler during the load, which makes it
	// newer than the test's: it ends the screen first, and the test's handler then records "end,
	// over".
	GetMoviePlayer()->SetupLoadingScreen(WidgetScreen());

	ASSERT_TRUE(LoadMap(Map));
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("start"), TEXT("Started"), TEXT("Finished"), TEXT("end, over")}))
	    << "newer start handlers run before the player's, and the player's end handler before older ones";

	Journal->Entries.Reset();
	// Counted after the first load, whose screen left the player's end handler bound. The second
	// load's start takes that binding away and, with no set-up, adds none, hence one fewer.
	const int32 EndBindings = FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize();
	ASSERT_TRUE(LoadMap(Map));
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("start"), TEXT("end, over")})) << "no set-up, no screen";
	EXPECT_EQ(FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize(), EndBindings - 1)
	    << "without a screen the player does not wait at the load's end";
}

TEST_F(MoviePlayer, ASeamlessTravelShowsNoScreen)
{
	// A prepared screen makes the check meaningful: had the travel gone through the player's
	// map-load handlers, Started and Finished would be in the journal.
	GetMoviePlayer()->SetupLoadingScreen(WidgetScreen());
	ASSERT_TRUE(SeamlessTravel(Map));
	EXPECT_TRUE(Journal->Entries.IsEmpty());
	EXPECT_TRUE(GetMoviePlayer()->LoadingScreenIsPrepared()) << "the set-up waits for the next load";
}

TEST_F(MoviePlayer, TheRunPlaysNoLoadingScreensWithTheSwitchOrTheSetting)
{
	// Kept as a copy, since the loop replaces the command line and the fixture puts back only
	// configuration, not this.
	const FString CommandLine = FCommandLine::Get();
	// Each row changes one input from the first, apart from the last, whose switches merely
	// resemble the real one: "-NoLoadingScreens" has a letter more and must not match.
	const struct
	{
		const char* Name;
		const TCHAR* CommandLine;
		const TCHAR* Setting;
		bool bEnabled;
	} Cases[] = {
	    {"Defaults", TEXT(""), TEXT("True"), true},
	    {"Switch", TEXT("-log -NoLoadingScreen"), TEXT("True"), false},
	    {"SwitchInAnyCase", TEXT("-noloadingscreen"), TEXT("True"), false},
	    {"Setting", TEXT(""), TEXT("False"), false},
	    {"OtherSwitches", TEXT("-NoLoadingScreens -LoadingScreen"), TEXT("True"), true},
	};
	for (const auto& Case : Cases)
	{
		FCommandLine::Set(Case.CommandLine);
		// Every pass saves the value it finds, so five backups pile up; the fixture undoes them
		// newest first and ends at the value from before the test.
		OverrideConfig(TEXT("/Script/MoviePlayer.MoviePlayerSettings"), TEXT("bEnableLoadingScreens"), Case.Setting,
		               GEngineIni);
		EXPECT_EQ(IsMoviePlayerEnabled(), Case.bEnabled) << Case.Name;
	}
	FCommandLine::Set(CommandLine);
}
} // namespace
