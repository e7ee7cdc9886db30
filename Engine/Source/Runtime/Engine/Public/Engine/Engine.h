#pragma once

#include "CoreMinimal.h"
#include "UObject/GCObject.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <memory>

struct FMapAsset;
class UGameInstance;
class UWorld;

/** What the engine keeps for one running world: the world current there and the game instance that runs it. */
struct ENGINE_API FWorldContext
{
	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* InWorld) { ThisCurrentWorld = InWorld; }

	/** Reports the world and the game instance, which the context keeps alive. */
	void AddReferencedObjects(FReferenceCollector& Collector);

	UGameInstance* OwningGameInstance = nullptr;

private:
	UWorld* ThisCurrentWorld = nullptr;
};

/**
 * The engine object, GEngine: it owns the world contexts, holds the classes its settings choose and
 * loads maps. Game thread only.
 */
class ENGINE_API UEngine : public UObject
{
	DECLARE_CLASS_INTRINSIC(UEngine, UObject, CLASS_Abstract | CLASS_Config | CLASS_Transient, TEXT("/Script/Engine"))

public:
	explicit UEngine(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static void AddReferencedObjects(UObject* This, FReferenceCollector& Collector);

	/** Start-up, once: loads the classes the settings choose. */
	virtual void Init();
	/** Shut-down, once: every world context and its world go. */
	virtual void PreExit();

	/**
	 * Loads the classes that [/Script/Engine.Engine] names: WorldSettingsClassName, the class of the
	 * world-settings actor of new levels. A name that yields no usable class leaves the engine's own
	 * class, with a warning.
	 */
	void InitializeObjectReferences();

	/** Class of the world-settings actor of levels that do not name their own: AWorldSettings or a subclass. */
	UClass* WorldSettingsClass = nullptr;

	/** A new, empty context; the engine owns it until DestroyWorldContext. */
	FWorldContext& CreateNewWorldContext();
	/** Tears the context's world down and forgets the context. */
	void DestroyWorldContext(FWorldContext& WorldContext);
	FWorldContext* GetWorldContextFromGameInstance(const UGameInstance* GameInstance) const;
	/** Whether the context is one the engine owns now. */
	bool HasWorldContext(const FWorldContext& WorldContext) const;
	int32 GetNumWorldContexts() const { return WorldContexts.Num(); }

	/**
	 * Loads a map (such as "/Game/Maps/Entry") into a world context: raises PreLoadMap with the map's
	 * name, tears the context's current world down, collects garbage, builds the new world from the
	 * map's content and raises PostLoadMapWithWorld with the new world. When no such map exists the
	 * current world stays, PostLoadMapWithWorld carries null and OutError says why; so too when a
	 * PreLoadMap handler destroyed the world context. A load asked for while another one runs (from a
	 * handler of either notification) is refused with OutError, without notifications. Returns whether
	 * the map was loaded.
	 */
	bool LoadMap(FWorldContext& WorldContext, const FString& MapName, FString& OutError);

	/**
	 * Moves a world context to another map without a loading break: builds the new world while the
	 * current one still runs, swaps them, tears the old one down, collects garbage and raises only
	 * PostLoadMapWithWorld. A map that does not exist changes nothing and raises nothing. Returns
	 * whether the travel happened.
	 */
	bool SeamlessTravel(FWorldContext& WorldContext, const FString& MapName, FString& OutError);

	bool IsLoadingMap() const { return bLoadingMap; }

private:
	/** Refuses (with OutError) a map change while another one runs; else marks one as running. */
	bool BeginMapChange(const FString& MapName, FString& OutError);
	static bool FindMap(const FString& MapName, FMapAsset& OutMap, FString& OutError);

	TArray<std::unique_ptr<FWorldContext>> WorldContexts;
	bool bLoadingMap = false;
};

/** The engine object; set by the engine loop's Init, cleared by its Exit. */
extern ENGINE_API UEngine* GEngine;
