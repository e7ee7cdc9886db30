#pragma once

#include "CoreMinimal.h"
#include "Engine/Engine.h"

class UGameInstance;

/** The engine of a running game: it holds the one game instance the project's settings choose. */
class ENGINE_API UGameEngine : public UEngine
{
	DECLARE_CLASS_INTRINSIC(UGameEngine, UEngine, CLASS_None, TEXT("/Script/Engine"))

public:
	explicit UGameEngine(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static void AddReferencedObjects(UObject* This, FReferenceCollector& Collector);

	/** Loads the configured classes, then creates the game instance of GetGameInstanceClass(). */
	void Init() override;
	/** Starts the game instance, which loads the entry map when the settings name one. */
	void Start();
	void PreExit() override;

	/**
	 * The class that GameInstanceClass of [/Script/EngineSettings.GameMapsSettings] names. When it
	 * names nothing that loads as a game-instance class, the engine's UGameInstance, with a warning.
	 */
	UClass* GetGameInstanceClass() const;

	/**
	 * Creates the game instance as start-up does: shuts the current one down, makes an object of
	 * InGameInstanceClass with its world context and a first empty world, and runs its Init. A class
	 * that is no concrete game-instance class yields the engine's class, with a warning.
	 */
	UGameInstance* CreateGameInstance(UClass* InGameInstanceClass);

	/** Shuts the game instance down (its world and world context go) and lets the collector have it. */
	void ShutdownGameInstance();

	UGameInstance* GameInstance = nullptr;
};
