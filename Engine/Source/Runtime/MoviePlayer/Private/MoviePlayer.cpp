/*
 * Owns the run's single movie player and picks its kind once, at creation. GetMoviePlayer falls
 * back to a shared inert player before creation and after destruction.
 */
#include "MoviePlayer.h"

#include "DefaultGameMoviePlayer.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "NullGameMoviePlayer.h"

namespace
{
FNullGameMoviePlayer& NullPlayer()
{
	// Leaked on purpose: GetMoviePlayer() must answer while static objects are destroyed at exit.
	static FNullGameMoviePlayer* Player = new FNullGameMoviePlayer();
	return *Player;
}

IGameMoviePlayer* GCurrentPlayer = nullptr;
} // namespace

bool IsMoviePlayerEnabled()
{
	if (FParse::Param(FCommandLine::Get(), TEXT("NoLoadingScreen")))
	{
		return false;
	}
	bool bEnabled = true;
	GConfig->GetBool(TEXT("/Script/MoviePlayer.MoviePlayerSettings"), TEXT("bEnableLoadingScreens"), bEnabled,
	                 GEngineIni);
	return bEnabled;
}

void CreateMoviePlayer()
{
	if (GCurrentPlayer)
	{
		return;
	}
	if (IsMoviePlayerEnabled())
	{
		GCurrentPlayer = new FDefaultGameMoviePlayer();
	}
	else
	{
		GCurrentPlayer = &NullPlayer();
	}
}

void DestroyMoviePlayer()
{
	IGameMoviePlayer* Player = GCurrentPlayer;
	// Cleared before Shutdown, so a playback-finished handler that runs there already gets the
	// inert player.
	GCurrentPlayer = nullptr;
	if (Player)
	{
		Player->Shutdown();
	}
	// The inert player is shared and must survive; deleting null does nothing.
	if (Player != &NullPlayer())
	{
		delete Player;
	}
}

IGameMoviePlayer* GetMoviePlayer()
{
	return GCurrentPlayer ? GCurrentPlayer : &NullPlayer();
}
