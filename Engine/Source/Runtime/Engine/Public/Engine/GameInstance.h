#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

struct FWorldContext;
class UWorld;

/**
 * The game instance: the one object the engine creates at start-up from the class the project's
 * settings name, and keeps for the whole run. It knows its current world through its world context.
 * Game thread only.
 */
class ENGINE_API UGameInstance : public UObject
{
	DECLARE_CLASS_INTRINSIC(UGameInstance, UObject, CLASS_Config | CLASS_Transient, TEXT("/Script/Engine"))

public:
	explicit UGameInstance(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static const TCHAR* StaticConfigName() { return TEXT("Game"); }

	/** Gives the instance its world context and a first, empty world, then runs Init. */
	void InitializeStandalone();

	/** The game's initialisation; raises the Blueprint event ReceiveInit. Overrides call Super::Init first. */
	virtual void Init();
	/** Ends the instance: its world and its world context go. Safe to call more than once. */
	virtual void Shutdown();
	/** Loads the entry map, GameDefaultMap of [/Script/EngineSettings.GameMapsSettings], when one is set. */
	virtual void StartGameInstance();

	/** The world the instance runs now; none when it has no world context or its context no world. */
	UWorld* GetWorld() const override;
	FWorldContext* GetWorldContext() const { return WorldContext; }

	/** The Blueprint event of Init, for content's own initialisation. */
	void ReceiveInit();

private:
	/** The engine forgets the context here when it destroys it. */
	friend class UEngine;
	FWorldContext* WorldContext = nullptr;
};
