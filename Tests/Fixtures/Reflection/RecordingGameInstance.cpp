/*
 * Appends the argument of each loading-screen call to a list, which keeps their order; neither
 * handler calls the base one.
 */
#include "Reflection/RecordingGameInstance.h"

URecordingGameInstance::URecordingGameInstance(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
}

void URecordingGameInstance::BeginLoadingScreen(const FString& MapName)
{
	BegunMaps.Add(MapName);
}

void URecordingGameInstance::EndLoadingScreen(UWorld* InLoadedWorld)
{
	EndedWorlds.Add(InLoadedWorld);
}
