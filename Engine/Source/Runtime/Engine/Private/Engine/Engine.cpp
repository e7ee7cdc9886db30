/*
 * Owns the world contexts and replaces the world in one of them when a map change is asked for.
 * LoadMap and SeamlessTravel share the same steps: BeginMapChange claims bLoadingMap, FindMap
 * copies the map's data out of the content registry, and WorldBuilder turns it into a world. They
 * differ in order: LoadMap tears the old world down before it builds, SeamlessTravel builds first.
 * A game instance keeps a plain pointer to a context that the engine owns, so contexts have to end
 * through DestroyWorldContext, which clears that pointer.
 */
#include "Engine/Engine.h"

#include "Engine/ContentRegistry.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/WorldSettings.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"
#include "WorldBuilder.h"

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All)

IMPLEMENT_INTRINSIC_CLASS(UEngine, TEXT("/Script/Engine"), {})

UEngine* GEngine = nullptr;

// A context is no UObject, so the collector reaches these two pointers only because
// UEngine::AddReferencedObjects passes it on to each context.
void FWorldContext::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObject(ThisCurrentWorld);
	Collector.AddReferencedObject(OwningGameInstance);
}

UEngine::UEngine(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

void UEngine::AddReferencedObjects(UObject* This, FReferenceCollector& Collector)
{
	UEngine* Engine = static_cast<UEngine*>(This);
	for (const std::unique_ptr<FWorldContext>& Context : Engine->WorldContexts)
	{
		Context->AddReferencedObjects(Collector);
	}
}

void UEngine::Init()
{
	// Content's package loader must be in place before the first class or map is loaded.
	FContentRegistry::Get();
	InitializeObjectReferences();
}

void UEngine::PreExit()
{
	// The loop ends because DestroyWorldContext removes the context it is given from this array.
	while (!WorldContexts.IsEmpty())
	{
		DestroyWorldContext(*WorldContexts.Last());
	}
}

void UEngine::InitializeObjectReferences()
{
	// The native class is stored first, so both early returns below leave a usable class and the
	// warning can name it.
	WorldSettingsClass = AWorldSettings::StaticClass();
	FString ClassName;
	if (!GConfig->GetString(TEXT("/Script/Engine.Engine"), TEXT("WorldSettingsClassName"), ClassName, GEngineIni) ||
	    ClassName.IsEmpty())
	{
		return;
	}
	UClass* Loaded = StaticLoadClass(AWorldSettings::StaticClass(), *ClassName);
	if (!Loaded || Loaded->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogEngine, Warning,
		       TEXT("WorldSettingsClassName '%s' names no concrete world-settings class; using %s instead"), *ClassName,
		       *WorldSettingsClass->GetName());
		return;
	}
	WorldSettingsClass = Loaded;
}

FWorldContext& UEngine::CreateNewWorldContext()
{
	// Each context has its own allocation, so the reference returned here and the pointer a game
	// instance keeps stay good when the array grows.
	WorldContexts.Add(std::make_unique<FWorldContext>());
	return *WorldContexts.Last();
}

void UEngine::DestroyWorldContext(FWorldContext& WorldContext)
{
	// The owning instance must not keep a pointer to the context it is about to lose.
	if (UGameInstance* Owner = WorldContext.OwningGameInstance; Owner && Owner->WorldContext == &WorldContext)
	{
		Owner->WorldContext = nullptr;
	}
	if (UWorld* World = WorldContext.World())
	{
		// Detach the world first, so the context never names a world that is being torn down.
		WorldContext.SetCurrentWorld(nullptr);
		World->DestroyWorld();
	}
	// This frees the context: the caller's reference must not be used afterwards.
	WorldContexts.RemoveAll([&](const std::unique_ptr<FWorldContext>& Context)
	                        { return Context.get() == &WorldContext; });
}

// Compares addresses and reads nothing through the argument, so it can be asked about a context
// that may already be destroyed.
bool UEngine::HasWorldContext(const FWorldContext& WorldContext) const
{
	return WorldContexts.ContainsByPredicate([&](const std::unique_ptr<FWorldContext>& Context)
	                                         { return Context.get() == &WorldContext; });
}

FWorldContext* UEngine::GetWorldContextFromGameInstance(const UGameInstance* GameInstance) const
{
	for (const std::unique_ptr<FWorldContext>& Context : WorldContexts)
	{
		// Without the null test, a null argument would match a context that has no owner yet.
		if (GameInstance && Context->OwningGameInstance == GameInstance)
		{
			return Context.get();
		}
	}
	return nullptr;
}

// On success the flag stays set, and the caller must bind it to an FMapChangeScope at once. On
// refusal the caller must not, or it would clear the flag of the load still in progress.
bool UEngine::BeginMapChange(const FString& MapName, FString& OutError)
{
	checkf(IsInGameThread(), TEXT("Maps are loaded on the game thread"));
	if (bLoadingMap)
	{
		OutError = FString::Printf(TEXT("Cannot load map '%s' while another map is loading"), *MapName);
		UE_LOG(LogEngine, Warning, TEXT("%s"), *OutError);
		return false;
	}
	bLoadingMap = true;
	return true;
}

bool UEngine::FindMap(const FString& MapName, FMapAsset& OutMap, FString& OutError)
{
	if (FContentRegistry::Get().FindMap(MapName, OutMap))
	{
		return true;
	}
	OutError = FString::Printf(TEXT("Failed to load map '%s': no such map"), *MapName);
	UE_LOG(LogEngine, Warning, TEXT("%s"), *OutError);
	return false;
}

namespace
{
// Clears the flag however the load ends, early returns included.
struct FMapChangeScope
{
	explicit FMapChangeScope(bool& bInFlag)
	    : bFlag(bInFlag)
	{
	}
	~FMapChangeScope() { bFlag = false; }
	bool& bFlag;
};
} // namespace

bool UEngine::LoadMap(FWorldContext& WorldContext, const FString& MapName, FString& OutError)
{
	if (!BeginMapChange(MapName, OutError))
	{
		return false;
	}
	// The change lasts until the end notification has run: a handler that asks for another load is refused.
	const FMapChangeScope MapChange(bLoadingMap);
	FCoreUObjectDelegates::PreLoadMap.Broadcast(MapName);

	FMapAsset Map;
	// A PreLoadMap handler may have destroyed the context, so this is settled before anything
	// reads from it.
	if (!HasWorldContext(WorldContext))
	{
		OutError = FString::Printf(TEXT("Failed to load map '%s': its world context was destroyed as the load began"),
		                           *MapName);
		UE_LOG(LogEngine, Warning, TEXT("%s"), *OutError);
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
		return false;
	}
	if (!FindMap(MapName, Map, OutError))
	{
		// Nothing to replace the current world with: it stays, and the load ends without a world.
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
		return false;
	}
	if (UWorld* OldWorld = WorldContext.World())
	{
		WorldContext.SetCurrentWorld(nullptr);
		OldWorld->DestroyWorld();
	}
	// Free the old world before the new one is built, as the engine trims memory between maps.
	CollectGarbage();
	UWorld* NewWorld = WorldBuilder::BuildWorld(MapName, Map, WorldContext.OwningGameInstance);
	WorldContext.SetCurrentWorld(NewWorld);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(NewWorld);
	return true;
}

// Sends no PreLoadMap, and an unknown map returns without an end notification, leaving the current
// world in place.
bool UEngine::SeamlessTravel(FWorldContext& WorldContext, const FString& MapName, FString& OutError)
{
	if (!BeginMapChange(MapName, OutError))
	{
		return false;
	}
	// The change lasts until the end notification has run: a handler that asks for another load is refused.
	const FMapChangeScope MapChange(bLoadingMap);
	FMapAsset Map;
	if (!FindMap(MapName, Map, OutError))
	{
		return false;
	}
	// Old and new worlds exist side by side here. When travelling to the map already open, the old
	// world still holds the name, and CreateWorld then gives the new one a generated name.
	UWorld* NewWorld = WorldBuilder::BuildWorld(MapName, Map, WorldContext.OwningGameInstance);
	if (UWorld* OldWorld = WorldContext.World())
	{
		OldWorld->DestroyWorld();
	}
	WorldContext.SetCurrentWorld(NewWorld);
	// Collect only after the context has switched, so that it no longer holds the old world.
	CollectGarbage();
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(NewWorld);
	return true;
}
