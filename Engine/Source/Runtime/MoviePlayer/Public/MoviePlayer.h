#pragma once

#include "Containers/EnumAsByte.h"
#include "CoreMinimal.h"

class SWidget;

/** How the loading screen's movies play. */
enum EMoviePlaybackType
{
	MT_Normal = 0,
	MT_Looped,
	MT_LoadingLoop,
	MT_MAX,
};

/** A loading-screen set-up: what the movie player shows during a map load, and by which rules it ends. */
struct FLoadingScreenAttributes
{
	/** The widget shown; none for a screen of movies only. */
	TSharedPtr<SWidget> WidgetLoadingScreen;
	/** Paths of the movies to play, in order. */
	TArray<FString> MoviePaths;
	/** Seconds the screen stays up at least; -1 for no minimum. */
	float MinimumLoadingScreenDisplayTime = -1.0f;
	/** Whether the screen ends as soon as loading completes. */
	bool bAutoCompleteWhenLoadingCompletes = true;
	bool bMoviesAreSkippable = true;
	/** Whether the screen stays until StopMovie, even after its movies have played. */
	bool bWaitForManualStop = false;
	/** Whether the screen may show while the engine is still starting up. */
	bool bAllowInEarlyStartup = false;
	/** Whether the engine keeps ticking while the screen waits. */
	bool bAllowEngineTick = false;
	TEnumAsByte<EMoviePlaybackType> PlaybackType = MT_Normal;

	/** Whether there is anything to show: a widget or a movie. */
	bool IsValid() const { return WidgetLoadingScreen.IsValid() || !MoviePaths.IsEmpty(); }
};

DECLARE_MULTICAST_DELEGATE(FOnMoviePlaybackStarted);
DECLARE_MULTICAST_DELEGATE(FOnMoviePlaybackFinished);

/**
 * The engine's movie player: it shows the loading screen that the game set up during map loads.
 * Game thread only.
 */
class IGameMoviePlayer
{
public:
	virtual ~IGameMoviePlayer() = default;

	/** Subscribes the player's own map-load handlers; the engine calls it before it creates the game instance. */
	virtual void Initialize() = 0;
	/** Stops any screen, drops the set-up and the player's subscriptions. */
	virtual void Shutdown() = 0;

	/** Copies the set-up into the player; a later call replaces it, and a screen that ends with it drops it. */
	virtual void SetupLoadingScreen(const FLoadingScreenAttributes& InLoadingScreenAttributes) = 0;
	/** The set-up now held: what the screen playing now, or the next one, shows. */
	virtual const FLoadingScreenAttributes& GetLoadingScreenAttributes() const = 0;
	virtual bool LoadingScreenIsPrepared() const = 0;

	/** Starts the loading screen when the set-up has something to show and none is playing; returns whether it started.
	 */
	virtual bool PlayMovie() = 0;
	/** Ends the loading screen now. */
	virtual void StopMovie() = 0;
	/** Returns once the loading screen has finished under the set-up's rules (see the player for how). */
	virtual void WaitForMovieToFinish(bool bAllowEngineTick = false) = 0;
	virtual bool IsMovieCurrentlyPlaying() const = 0;
	virtual bool WillAutoCompleteWhenLoadFinishes() = 0;

	virtual FOnMoviePlaybackStarted& OnMoviePlaybackStarted() = 0;
	virtual FOnMoviePlaybackFinished& OnMoviePlaybackFinished() = 0;
};

/**
 * Whether this run plays loading screens: not with the command-line switch -NoLoadingScreen, nor when
 * bEnableLoadingScreens of [/Script/MoviePlayer.MoviePlayerSettings] in the engine's settings is false.
 */
MOVIEPLAYER_API bool IsMoviePlayerEnabled();
/** Makes the movie player of this run: the real one when IsMoviePlayerEnabled(), else the inert one. */
MOVIEPLAYER_API void CreateMoviePlayer();
/** Shuts the movie player down and destroys it; GetMoviePlayer() then returns the inert player. */
MOVIEPLAYER_API void DestroyMoviePlayer();
/** The movie player of this run; the inert player (which ignores every set-up) before CreateMoviePlayer. Never null. */
MOVIEPLAYER_API IGameMoviePlayer* GetMoviePlayer();
