#include "EngineTestEnvironment.h"

#include "Engine/GameEngine.h"
#include "LaunchEngineLoop.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
FString GStartedWith;
}

void FEngineTestEnvironment::EnsureStarted(const TCHAR* CommandLine)
{
	if (!GEngineLoop.IsPreInitDone())
	{
		GStartedWith = CommandLine;
		GEngineLoop.PreInit(CommandLine);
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
