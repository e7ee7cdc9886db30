/*
 * Creates worlds with their levels and actors, and tears them down again. CreateWorld and
 * AddStreamedLevel both make a level, link it to the world and spawn its settings actor through
 * SpawnActor, which places actors only in levels of its own world. Destruction merely marks
 * objects as garbage; freeing them is left to a later collection.
 */
#include "Engine/World.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "GameFramework/WorldSettings.h"
#include "Logging/LogMacros.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogWorld, Log, All)

IMPLEMENT_INTRINSIC_CLASS(UWorld, TEXT("/Script/Engine"), {})

UWorld::UWorld(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

void UWorld::AddReferencedObjects(UObject* This, FReferenceCollector& Collector)
{
	UWorld* World = static_cast<UWorld*>(This);
	Collector.AddReferencedObject(World->PersistentLevel);
	Collector.AddReferencedObjects(World->Levels);
	Collector.AddReferencedObject(World->OwningGameInstance);
}

UWorld* UWorld::CreateWorld(UPackage* Package, FName WorldName, UGameInstance* InGameInstance,
                            UClass* WorldSettingsClass)
{
	if (!WorldName.IsNone() && StaticFindObject(nullptr, Package, *WorldName.ToString()))
	{
		// A torn-down world of the same map may still be held; the new one takes another name.
		WorldName = NAME_None;
	}
	UWorld* World = NewObject<UWorld>(Package, UWorld::StaticClass(), WorldName);
	World->OwningGameInstance = InGameInstance;
	World->PersistentLevel = NewObject<ULevel>(World, ULevel::StaticClass(), FName(TEXT("PersistentLevel")));
	// Has to precede SpawnWorldSettings: SpawnActor refuses a level whose OwningWorld is not this
	// world.
	World->PersistentLevel->OwningWorld = World;
	World->Levels.Add(World->PersistentLevel);
	World->SpawnWorldSettings(World->PersistentLevel, WorldSettingsClass);
	return World;
}

ULevel* UWorld::AddStreamedLevel(FName LevelName, UClass* WorldSettingsClass)
{
	// A name already taken inside this world is dropped, and NewObject generates a unique one.
	if (LevelName.IsNone() || StaticFindObject(nullptr, this, *LevelName.ToString()))
	{
		LevelName = NAME_None;
	}
	ULevel* Level = NewObject<ULevel>(this, ULevel::StaticClass(), LevelName);
	Level->OwningWorld = this;
	Levels.Add(Level);
	SpawnWorldSettings(Level, WorldSettingsClass);
	return Level;
}

AWorldSettings* UWorld::SpawnWorldSettings(ULevel* Level, UClass* WorldSettingsClass)
{
	UClass* Class = WorldSettingsClass;
	// The caller's class wins, then the engine's configured class, then the native one, which also
	// serves when there is no engine.
	if (!Class)
	{
		Class = GEngine && GEngine->WorldSettingsClass ? GEngine->WorldSettingsClass : AWorldSettings::StaticClass();
	}
	AWorldSettings* WorldSettings = SpawnActor<AWorldSettings>(Class, Level, FName(TEXT("WorldSettings")));
	Level->SetWorldSettings(WorldSettings);
	return WorldSettings;
}

AWorldSettings* UWorld::GetWorldSettings() const
{
	return PersistentLevel ? PersistentLevel->GetWorldSettings() : nullptr;
}

AActor* UWorld::SpawnActor(UClass* Class, ULevel* Level, FName Name)
{
	ULevel* Target = Level ? Level : PersistentLevel;
	if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor: %s is no concrete actor class"),
		       Class ? *Class->GetName() : TEXT("None"));
		return nullptr;
	}
	// Once DestroyWorld has begun, spawning is refused, so no actor can join a level whose actors
	// are being marked.
	if (!Target || Target->OwningWorld != this || bIsTearingDown)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor: %s has no level to take an actor of %s"), *GetName(),
		       *Class->GetName());
		return nullptr;
	}
	// For example, a second actor named WorldSettings in one level gets a generated name instead
	// of clashing with the settings actor.
	if (!Name.IsNone() && StaticFindObject(nullptr, Target, *Name.ToString()))
	{
		Name = NAME_None;
	}
	AActor* Actor = NewObject<AActor>(Target, Class, Name);
	Target->Actors.Add(Actor);
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor)
{
	ULevel* Level = Actor ? Actor->GetLevel() : nullptr;
	if (!Level || Level->OwningWorld != this)
	{
		return false;
	}
	Level->Actors.Remove(Actor);
	// The level would otherwise go on returning the destroyed actor as its settings.
	if (Level->GetWorldSettings() == Actor)
	{
		Level->SetWorldSettings(nullptr);
	}
	Actor->MarkAsGarbage();
	return true;
}

void UWorld::DestroyWorld()
{
	// Set before the marking starts, and not reset here: a torn-down world takes no more actors.
	bIsTearingDown = true;
	for (ULevel* Level : Levels)
	{
		if (!Level)
		{
			continue;
		}
		for (AActor* Actor : Level->Actors)
		{
			if (Actor)
			{
				Actor->MarkAsGarbage();
			}
		}
		Level->MarkAsGarbage();
	}
	if (PersistentLevel)
	{
		PersistentLevel->MarkAsGarbage();
	}
	MarkAsGarbage();
}

FString UWorld::GetMapName() const
{
	const UPackage* Package = GetPackage();
	const FString PackageName = Package ? Package->GetName() : GetName();
	// The package names the map, so a world with a generated object name still reports it. For
	// "/Temp/Untitled" the last slash is at 5 and Mid(6) gives "Untitled"; a name without a slash
	// is returned whole.
	const int32 Slash = PackageName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	return Slash == INDEX_NONE ? PackageName : PackageName.Mid(Slash + 1);
}

UWorld* UWorld::GetWorld() const
{
	// The class default object stands for no real world, so it reports none.
	return HasAnyFlags(RF_ClassDefaultObject) ? nullptr : const_cast<UWorld*>(this);
}
