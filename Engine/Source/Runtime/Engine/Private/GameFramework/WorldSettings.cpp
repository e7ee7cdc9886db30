/*
 * Registers the level settings actor class; construction only forwards to AActor.
 */
#include "GameFramework/WorldSettings.h"

IMPLEMENT_INTRINSIC_CLASS(AWorldSettings, TEXT("/Script/Engine"), {})

AWorldSettings::AWorldSettings(const FObjectInitializer& ObjectInitializer)
    : AActor(ObjectInitializer)
{
}
