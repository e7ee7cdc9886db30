#include "DefaultGameMoviePlayer.h"

#include "UObject/UObjectGlobals.h"
#include "Widgets/SWidget.h"

void FDefaultGameMoviePlayer::Initialize()
{
	if (bInitialized)
	{
		return;
	}
	bInitialized = true;
	FCoreUObjectDelegates::PreLoadMap.AddRaw(this, &FDefaultGameMoviePlayer::OnPreLoadMap);
}

void FDefaultGameMoviePlayer::Shutdown()
{
	if (bInitialized)
	{
		bInitialized = false;
		FCoreUObjectDelegates::PreLoadMap.RemoveAll(this);
		FCoreUObjectDelegates::PostLoadMapWithWorld.RemoveAll(this);
	}
	StopMovie();
	// Release the widget: the screen's Slate widget holds its user widget alive.
	LoadingScreenAttributes = FLoadingScreenAttributes();
}

void FDefaultGameMoviePlayer::SetupLoadingScreen(const FLoadingScreenAttributes& InLoadingScreenAttributes)
{
	LoadingScreenAttributes = InLoadingScreenAttributes;
}

bool FDefaultGameMoviePlayer::PlayMovie()
{
	if (!LoadingScreenIsPrepared() || bPlaying)
	{
		return false;
	}
	bPlaying = true;
	PlaybackStarted.Broadcast();
	return true;
}

void FDefaultGameMoviePlayer::StopMovie()
{
	FinishPlayback();
}

void FDefaultGameMoviePlayer::WaitForMovieToFinish(bool bAllowEngineTick)
{
	// Loading has completed when this runs; headless, nothing else can still be pending (see the class).
	FinishPlayback();
}

void FDefaultGameMoviePlayer::FinishPlayback()
{
	if (!bPlaying)
	{
		return;
	}
	bPlaying = false;
	PlaybackFinished.Broadcast();
	// A set-up serves one screen. Letting it go frees the widget it showed, and whatever that widget holds.
	LoadingScreenAttributes = FLoadingScreenAttributes();
}

void FDefaultGameMoviePlayer::OnPreLoadMap(const FString& LevelName)
{
	FCoreUObjectDelegates::PostLoadMapWithWorld.RemoveAll(this);
	if (PlayMovie())
	{
		// Subscribed anew at every load, so this end handler is the newest and runs before the game's.
		FCoreUObjectDelegates::PostLoadMapWithWorld.AddRaw(this, &FDefaultGameMoviePlayer::OnPostLoadMap);
	}
}

void FDefaultGameMoviePlayer::OnPostLoadMap(UWorld* LoadedWorld)
{
	WaitForMovieToFinish();
}
