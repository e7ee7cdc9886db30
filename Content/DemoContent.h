#pragma once

#include "CoreMinimal.h"
#include "Engine/ContentRegistry.h"

#include <charconv>

/** Asset paths of the demo's content, as its settings and Blueprints refer to them. */
namespace DemoAssets
{
inline const TCHAR* const GameInstanceClass = TEXT("/Game/Blueprints/BP_GameInstance.BP_GameInstance_C");
inline const TCHAR* const WorldSettingsClass = TEXT("/Game/Blueprints/BP_WorldSettings.BP_WorldSettings_C");
inline const TCHAR* const LevelControllerClass = TEXT("/Game/Blueprints/BP_LevelController.BP_LevelController_C");
inline const TCHAR* const LoadingScreenClass = TEXT("/Game/UI/WBP_LoadingScreen.WBP_LoadingScreen_C");
inline const TCHAR* const LoginScreenClass = TEXT("/Game/UI/WBP_LoginScreen.WBP_LoginScreen_C");
inline const TCHAR* const EntryMap = TEXT("/Game/Maps/Entry");
/** The level maps, in the order the game's levels are played (level 1 first). */
inline const TCHAR* const LevelMaps[] = {TEXT("/Game/Maps/Forest"), TEXT("/Game/Maps/Castle")};
} // namespace DemoAssets

/** The service's numbers are text: reads a whole 32-bit number, false for anything else. */
inline bool DemoTryParseInt(const FString& Text, int32& OutValue)
{
	const std::string Narrow = FStringToUTF8(Text.TrimStartAndEnd());
	int32 Value = 0;
	const auto [End, Error] = std::from_chars(Narrow.data(), Narrow.data() + Narrow.size(), Value);
	if (Narrow.empty() || Error != std::errc() || End != Narrow.data() + Narrow.size())
	{
		return false;
	}
	OutValue = Value;
	return true;
}

/** A static object of this type puts one package of content into the engine's content registry. */
struct FDemoPackage
{
	FDemoPackage(const TCHAR* PackageName, FContentRegistry::FPackageFactory Factory)
	{
		FContentRegistry::Get().RegisterPackage(PackageName, MoveTemp(Factory));
	}
};

/** A static object of this type puts one map into the engine's content registry. */
struct FDemoMap
{
	FDemoMap(const TCHAR* MapName, const FMapAsset& Map) { FContentRegistry::Get().RegisterMap(MapName, Map); }
};
