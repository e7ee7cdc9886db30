// The engine loop's start-up and shut-down as the game executable runs them.

#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "LaunchEngineLoop.h"
#include "Modules/ModuleManager.h"
#include "MoviePlayer.h"
#include "Widgets/SWidget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using EngineLoop = FEngineTest;

TEST_F(EngineLoop, InitRanOnceAfterPreInit)
{
	EXPECT_TRUE(GEngineLoop.IsPreInitDone());
	EXPECT_TRUE(GEngineLoop.IsInitDone());
	EXPECT_NE(GEngine, nullptr);
	EXPECT_TRUE(IsMoviePlayerEnabled());
}

/** Ends the process with 0 when every check holds, else with 1 and the first that failed. */
[[noreturn]] void ExitAndCheckTheShutDown()
{
	// Exit must release these objects, so only weak references are kept: IsStale holds once a
	// pointer that did refer to an object finds it gone, which a null pointer would not satisfy.
	const TWeakObjectPtr<UEngine> Engine = GEngine;
	UGameInstance* Instance = FEngineTestEnvironment::GetGameEngine()->GameInstance;
	const TWeakObjectPtr<UGameInstance> WeakInstance = Instance;
	const TWeakObjectPtr<UWorld> World = Instance->GetWorld();
	FLoadingScreenAttributes Screen;
	Screen.WidgetLoadingScreen = MakeShared<SWidget>(FName(TEXT("SProbe")));
	GetMoviePlayer()->SetupLoadingScreen(Screen);
	const TWeakPtr<SWidget> Shown = Screen.WidgetLoadingScreen;
	// Emptying the local record leaves the player's copy as the widget's remaining owner, so Shown
	// expires only when Exit makes the player drop its set-up.
	Screen = FLoadingScreenAttributes();

	GEngineLoop.Exit();

	const struct
	{
		const char* What;
		bool bHolds;
	} Checks[] = {
	    {"GEngine is cleared", GEngine == nullptr},
	    {"the engine object is collected", Engine.IsStale()},
	    {"the game instance is collected", WeakInstance.IsStale()},
	    {"its world is collected", World.IsStale()},
	    {"the movie player let its set-up go", !Shown.IsValid()},
	    {"the inert player answers", !GetMoviePlayer()->LoadingScreenIsPrepared()},
	    {"the game module is unloaded", !FModuleManager::Get().IsModuleLoaded(TEXT("Korvanthade"))},
	    {"the loop no longer counts as initialised", !GEngineLoop.IsInitDone()},
	};
	for (const auto& Check : Checks)
	{
		if (!Check.bHolds)
		{
			std::fprintf(stderr, "after Exit: %s does not hold\n", Check.What);
			std::exit(1);
		}
	}
	// Handlers left bound by the ended player or game instance would run here on dead objects;
	// exit code 0 is reached only if both broadcasts return.
	FCoreUObjectDelegates::PreLoadMap.Broadcast(TEXT("/Game/Maps/AfterExit"));
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
	std::exit(0);
}

TEST_F(EngineLoop, ExitShutsTheGameInstanceItsWorldThePlayerAndTheModulesDown)
{
	// The threadsafe style runs the test binary anew for the child, which starts its own engine
	// and shuts that one down; this process's engine stays up for the tests that follow.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(ExitAndCheckTheShutDown(), testing::ExitedWithCode(0), "");
}
} // namespace
