#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

/**
 * The settings actor of a level; the engine makes one for every level it loads, of the level's own
 * class or of the class that WorldSettingsClassName configures. Not placeable: content never puts
 * one into a level by hand.
 */
class ENGINE_API AWorldSettings : public AActor
{
	DECLARE_CLASS_INTRINSIC(AWorldSettings, AActor, CLASS_Config | CLASS_NotPlaceable, TEXT("/Script/Engine"))

public:
	explicit AWorldSettings(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
	static const TCHAR* StaticConfigName() { return TEXT("game"); }
};
