#pragma once

#include "CoreMinimal.h"
#include "Engine/ContentRegistry.h"

class UGameInstance;
class UWorld;

/** Builds running worlds from the maps content registered, as the map load reads a level file. */
namespace WorldBuilder
{
/** The world of Map, in the package MapName, run by GameInstance. Saved values that do not fit are skipped with a
 * warning. */
UWorld* BuildWorld(const FString& MapName, const FMapAsset& Map, UGameInstance* GameInstance);
} // namespace WorldBuilder
