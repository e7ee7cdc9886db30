#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

class AWorldSettings;
class UGameInstance;
class ULevel;

/**
 * A running world: its persistent level (the map it was loaded from) and the sub-levels streamed in
 * beside it. The world owns its levels, the levels their actors. Game thread only.
 */
class ENGINE_API UWorld : public UObject
{
	DECLARE_CLASS_INTRINSIC(UWorld, UObject, CLASS_None, TEXT("/Script/Engine"))

public:
	explicit UWorld(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static void AddReferencedObjects(UObject* This, FReferenceCollector& Collector);

	/**
	 * A new world in Package (under a unique name when WorldName is none or taken), with an empty
	 * persistent level whose world-settings actor is of WorldSettingsClass, or of the engine's
	 * configured class when that is null.
	 */
	static UWorld* CreateWorld(UPackage* Package, FName WorldName, UGameInstance* InGameInstance,
	                           UClass* WorldSettingsClass = nullptr);

	/** The world-settings actor of the persistent level; none when there is no persistent level or it has none. */
	AWorldSettings* GetWorldSettings() const;

	/** A sub-level streamed into this world, with its own world-settings actor (class as for CreateWorld). */
	ULevel* AddStreamedLevel(FName LevelName, UClass* WorldSettingsClass = nullptr);
	/** The persistent level first, then the streamed-in sub-levels. */
	const TArray<ULevel*>& GetLevels() const { return Levels; }

	/**
	 * Spawns an actor of Class into Level (the persistent level when null). Null, with a warning, for a
	 * class that is not a concrete actor class, a level of another world, or a world being torn down.
	 * A taken name is replaced by a unique one.
	 */
	AActor* SpawnActor(UClass* Class, ULevel* Level = nullptr, FName Name = NAME_None);
	template <typename T>
	T* SpawnActor(UClass* Class = T::StaticClass(), ULevel* Level = nullptr, FName Name = NAME_None)
	{
		AActor* Actor = SpawnActor(Class, Level, Name);
		return Actor && Actor->IsA(T::StaticClass()) ? static_cast<T*>(Actor) : nullptr;
	}
	/** Takes the actor out of its level and marks it as garbage. False when it is not in this world. */
	bool DestroyActor(AActor* Actor);

	/** Marks the world, its levels and their actors as garbage, for the collector to free. */
	void DestroyWorld();
	bool IsTearingDown() const { return bIsTearingDown; }

	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	void SetGameInstance(UGameInstance* InGameInstance) { OwningGameInstance = InGameInstance; }

	/** The short name of the map: the last part of its package name ("Entry" for "/Game/Maps/Entry"). */
	FString GetMapName() const;

	UWorld* GetWorld() const override;

	/** The level the world was made from; none for a world made without one. */
	ULevel* PersistentLevel = nullptr;

private:
	AWorldSettings* SpawnWorldSettings(ULevel* Level, UClass* WorldSettingsClass);

	TArray<ULevel*> Levels;
	UGameInstance* OwningGameInstance = nullptr;
	bool bIsTearingDown = false;
};
