/*
 * Ties a game instance to the world context that gives it a world. InitializeStandalone obtains
 * the context, fills it with an empty world and then runs Init; StartGameInstance later replaces
 * that world with the entry map, and Shutdown gives the context back.
 */
#include "Engine/GameInstance.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/CodeGen.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameInstance, Log, All)

namespace
{
// Must match the event name given to the class registration below, as ReceiveInit looks the
// function up by it.
const FName NAME_ReceiveInit(TEXT("ReceiveInit"));
}

IMPLEMENT_INTRINSIC_CLASS(UGameInstance, TEXT("/Script/Engine"),
                          { UECodeGen_Private::ConstructIntrinsicBlueprintEvent(Class, "ReceiveInit"); })

UGameInstance::UGameInstance(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

void UGameInstance::InitializeStandalone()
{
	checkf(GEngine, TEXT("%s needs the engine to give it a world context"), *GetName());
	checkf(!WorldContext, TEXT("%s was initialised twice"), *GetName());
	WorldContext = &GEngine->CreateNewWorldContext();
	WorldContext->OwningGameInstance = this;
	// A first, empty world, so the instance has a world before the entry map is loaded.
	WorldContext->SetCurrentWorld(UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Untitled")), NAME_None, this));
	// Runs last, so an Init handler can already call GetWorld and get the empty world.
	Init();
}

void UGameInstance::Init()
{
	ReceiveInit();
}

void UGameInstance::Shutdown()
{
	if (FWorldContext* Ending = WorldContext)
	{
		// Cleared first, so GetWorld returns null during the teardown and a second Shutdown does
		// nothing.
		WorldContext = nullptr;
		if (GEngine)
		{
			GEngine->DestroyWorldContext(*Ending);
		}
	}
}

void UGameInstance::StartGameInstance()
{
	FString EntryMap;
	if (!WorldContext || !GEngine ||
	    !GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"), EntryMap,
	                        GEngineIni) ||
	    EntryMap.IsEmpty())
	{
		return;
	}
	FString Error;
	// An unknown map leaves the empty world current, since LoadMap looks the map up before it
	// destroys anything.
	if (!GEngine->LoadMap(*WorldContext, EntryMap, Error))
	{
		UE_LOG(LogGameInstance, Warning, TEXT("The entry map could not be loaded: %s"), *Error);
	}
}

UWorld* UGameInstance::GetWorld() const
{
	return WorldContext ? WorldContext->World() : nullptr;
}

void UGameInstance::ReceiveInit()
{
	ProcessEvent(FindFunctionChecked(NAME_ReceiveInit), nullptr);
}
