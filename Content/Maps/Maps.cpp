// The demo's maps: the entry map with the login screen, and the levels the pupil plays. Each saves
// its world settings (time of day, music) as the editor would.

#include "DemoContent.h"

namespace
{
FMapAsset MakeMap(const TCHAR* Name, const TCHAR* DayTime, const TCHAR* Music, bool bHasLevelController)
{
	FMapAsset Map;
	Map.PersistentLevel.Name = FName(Name);
	Map.PersistentLevel.WorldSettingsClassPath = DemoAssets::WorldSettingsClass;
	Map.PersistentLevel.WorldSettings = {
		{FName(TEXT("DayTime")), DayTime},
		{FName(TEXT("LevelMusic")), Music},
	};
	if (bHasLevelController)
	{
		FActorAsset Controller;
		Controller.ClassPath = DemoAssets::LevelControllerClass;
		Controller.Name = FName(TEXT("LevelController"));
		Map.PersistentLevel.Actors.Add(Controller);
	}
	return Map;
}

const FDemoMap Entry(DemoAssets::EntryMap, MakeMap(TEXT("Entry"), TEXT("Day"), TEXT("/Game/Audio/Music_Menu.Music_Menu"), false));
const FDemoMap Forest(DemoAssets::LevelMaps[0],
	MakeMap(TEXT("Forest"), TEXT("Sunset"), TEXT("/Game/Audio/Music_Forest.Music_Forest"), true));
const FDemoMap Castle(DemoAssets::LevelMaps[1],
	MakeMap(TEXT("Castle"), TEXT("Night"), TEXT("/Game/Audio/Music_Castle.Music_Castle"), true));
} // namespace
