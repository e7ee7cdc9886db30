/*
 * Implements the movie-player interface with fixed answers, so callers need not test whether
 * loading screens are enabled. The getters return references to members, which stay valid only as
 * long as the player does.
 */
#pragma once

#include "CoreMinimal.h"
#include "MoviePlayer.h"

/** The inert movie player of runs that play no loading screens: it ignores every set-up and shows nothing. */
class FNullGameMoviePlayer final : public IGameMoviePlayer
{
public:
	void Initialize() override {}
	void Shutdown() override {}
	void SetupLoadingScreen(const FLoadingScreenAttributes& InLoadingScreenAttributes) override {}
	const FLoadingScreenAttributes& GetLoadingScreenAttributes() const override { return NoLoadingScreen; }
	bool LoadingScreenIsPrepared() const override { return false; }
	bool PlayMovie() override { return false; }
	void StopMovie() override {}
	void WaitForMovieToFinish(bool bAllowEngineTick = false) override {}
	bool IsMovieCurrentlyPlaying() const override { return false; }
	/* Agrees with the default of bAutoCompleteWhenLoadingCompletes in the empty set-up. */
	bool WillAutoCompleteWhenLoadFinishes() override { return true; }
	FOnMoviePlaybackStarted& OnMoviePlaybackStarted() override { return PlaybackStarted; }
	FOnMoviePlaybackFinished& OnMoviePlaybackFinished() override { return PlaybackFinished; }

private:
	const FLoadingScreenAttributes NoLoadingScreen{};
	/* Handlers can be bound, but this class never broadcasts either delegate. */
	FOnMoviePlaybackStarted PlaybackStarted;
	FOnMoviePlaybackFinished PlaybackFinished;
};
