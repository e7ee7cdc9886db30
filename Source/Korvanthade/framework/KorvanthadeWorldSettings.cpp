#include "framework/KorvanthadeWorldSettings.h"

#include "Engine/World.h"
#include "Templates/Casts.h"

AKorvanthadeWorldSettings::AKorvanthadeWorldSettings(const FObjectInitializer& ObjectInitializer)
    : Super(ObjectInitializer)
{
}

AKorvanthadeWorldSettings* AKorvanthadeWorldSettings::GetKorvanthadeGameWorldSettings(UObject* WorldContextObject)
{
	// Validity first: an object marked as garbage is not asked for its world.
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	UWorld* World = WorldContextObject->GetWorld();
	if (!World)
	{
		return nullptr;
	}
	return Cast<AKorvanthadeWorldSettings>(World->GetWorldSettings());
}
