#include "EngineTestEnvironment.h"

#include "Engine/GameEngine.h"
#include "LaunchEngineLoop.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
FString GStartedWith;

/**
 * The suites have none of the demo's content: they start the game's native game instance and no
 * entry map, unless a suite's own command line (which comes later and wins) says otherwise.
 */
const TCHAR* const TestSettings = TEXT("-ini:Engine:[/Script/EngineSettings.GameMapsSettings]:GameInstanceClass="
                                       "/Script/Korvanthade.GameInstanceWithLoadingScreen,"
                                       "[/Script/EngineSettings.GameMapsSettings]:GameDefaultMap=");
} // namespace

void FEngineTestEnvironment::EnsureStarted(const TCHAR* CommandLine)
{
	if (!GEngineLoop.IsPreInitDone())
	{
		GStartedWith = CommandLine;
		const FString FullCommandLine = FString(TestSettings) + TEXT(" ") + CommandLine;
		GEngineLoop.PreInit(*FullCommandLine);
		GEngineLoop.Init();
		return;
	}
	checkf(GStartedWith == CommandLine, TEXT("The engine was started with '%s' and cannot restart with '%s'"),
	       *GStartedWith, CommandLine);
}

UGameEngine* FEngineTestEnvironment::GetGameEngine()
{
	return CastChecked<UGameEngine>(GEngine);
}

UGameInstance* FEngineTestEnvironment::StartGameInstance(UClass* Class)
{
	UGameEngine* Engine = GetGameEngine();
	Engine->ShutdownGameInstance();
	// The old instance goes now, so that its map-load handlers stop running.
	CollectGarbage();
	return Engine->CreateGameInstance(Class);
}

void FEngineTestEnvironment::RestoreGameInstance()
{
	StartGameInstance(GetGameEngine()->GetGameInstanceClass());
}
