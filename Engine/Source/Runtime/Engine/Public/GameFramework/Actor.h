#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

class ULevel;
class UWorld;

/** Something that lives in a level of a world. Its outer is its level. */
class ENGINE_API AActor : public UObject
{
	DECLARE_CLASS_INTRINSIC(AActor, UObject, CLASS_None, TEXT("/Script/Engine"))

public:
	explicit AActor(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());

	/** The level the actor lives in; none for an actor outside any level (such as a class default). */
	ULevel* GetLevel() const;
	/** The world of the actor's level; none outside a level or while its level is being destroyed. */
	UWorld* GetWorld() const override;

	/** Takes the actor out of its world and marks it as garbage; the collector frees it later. */
	bool Destroy();
};
