#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

class AActor;
class AWorldSettings;
class UWorld;

/** One level of a world: its actors, among them its world-settings actor. Its actors' outer is the level. */
class ENGINE_API ULevel : public UObject
{
	DECLARE_CLASS_INTRINSIC(ULevel, UObject, CLASS_None, TEXT("/Script/Engine"))

public:
	explicit ULevel(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static void AddReferencedObjects(UObject* This, FReferenceCollector& Collector);

	/** The level's world-settings actor; none for a level that has none. */
	AWorldSettings* GetWorldSettings() const { return WorldSettings; }
	void SetWorldSettings(AWorldSettings* NewWorldSettings) { WorldSettings = NewWorldSettings; }

	/** The world the level is part of (for a sub-level, the world it is streamed into). */
	UWorld* GetWorld() const override { return OwningWorld; }

	TArray<AActor*> Actors;
	UWorld* OwningWorld = nullptr;

private:
	AWorldSettings* WorldSettings = nullptr;
};
