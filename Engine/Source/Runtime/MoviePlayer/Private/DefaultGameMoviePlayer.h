#pragma once

#include "CoreMinimal.h"
#include "MoviePlayer.h"

class UWorld;

/**
 * The loading-screen player. It shows the set-up's widget from the start of a map load until its
 * load-end wait ends, subscribing to the engine's map-load notifications the way the engine's own
 * player does.
 *
 * How a screen ends here. The engine's player draws on its own thread until the screen has finished
 * under the set-up's rules: with automatic completion on, once loading completes; with it off, once
 * its movies have played out, a player skipped them or the game called StopMovie. This stand-in is
 * headless: it draws nothing, streams no movies and reads no input, so nothing but StopMovie could
 * end a screen with automatic completion off, and waiting for that would hang the game whenever
 * nobody calls it. So WaitForMovieToFinish ends the screen at once: loading has completed, no movie
 * is left to play and nobody is there to skip. StopMovie ends it earlier; the wait then returns at
 * once. Minimum display times are not waited out, as nobody is looking.
 *
 * A set-up serves one screen: when the screen ends the player drops it, so that the widget it showed
 * can be collected; a set-up that showed nothing stays until the next one replaces it.
 */
class FDefaultGameMoviePlayer final : public IGameMoviePlayer
{
public:
	void Initialize() override;
	void Shutdown() override;
	void SetupLoadingScreen(const FLoadingScreenAttributes& InLoadingScreenAttributes) override;
	const FLoadingScreenAttributes& GetLoadingScreenAttributes() const override { return LoadingScreenAttributes; }
	bool LoadingScreenIsPrepared() const override { return LoadingScreenAttributes.IsValid(); }
	bool PlayMovie() override;
	void StopMovie() override;
	void WaitForMovieToFinish(bool bAllowEngineTick = false) override;
	bool IsMovieCurrentlyPlaying() const override { return bPlaying; }
	bool WillAutoCompleteWhenLoadFinishes() override
	{
		return LoadingScreenAttributes.bAutoCompleteWhenLoadingCompletes;
	}
	FOnMoviePlaybackStarted& OnMoviePlaybackStarted() override { return PlaybackStarted; }
	FOnMoviePlaybackFinished& OnMoviePlaybackFinished() override { return PlaybackFinished; }

private:
	/** Start of a map load: shows the current set-up and, if a screen started, waits for it at the load's end. */
	void OnPreLoadMap(const FString& LevelName);
	void OnPostLoadMap(UWorld* LoadedWorld);
	void FinishPlayback();

	FLoadingScreenAttributes LoadingScreenAttributes;
	FOnMoviePlaybackStarted PlaybackStarted;
	FOnMoviePlaybackFinished PlaybackFinished;
	bool bPlaying = false;
	bool bInitialized = false;
};
