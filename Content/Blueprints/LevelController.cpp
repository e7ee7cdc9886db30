// The actor each level map holds: it plays the level (headless, the pupil's run is a fixed one) and
// sends the new score through the game's web service.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/BlueprintClassBuilder.h"
#include "Demo/DemoSession.h"
#include "DemoContent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "webservice/HTTPHelper.h"

namespace
{
void OnPlayLevel(UObject* Self, FBlueprintFrame&)
{
	FDemoSession& Session = FDemoSession::Get();
	UObject* Game = Self->GetWorld()->GetGameInstance();
	FOnlineSavegame Progress;
	FPlayerOnlineProfile Profile;
	FString GameCode;
	FString Url;
	UHTTPHelper* Service = nullptr;
	FString Error;
	if (!FBlueprintAccess::GetPropertyValue(Game, TEXT("Progress"), Progress, &Error) ||
	    !FBlueprintAccess::GetPropertyValue(Game, TEXT("Profile"), Profile, &Error) ||
	    !FBlueprintAccess::GetPropertyValue(Game, TEXT("GameCode"), GameCode, &Error) ||
	    !FBlueprintAccess::GetPropertyValue(Game, TEXT("ServiceUrl"), Url, &Error) ||
	    !FBlueprintAccess::GetPropertyValue(Game, TEXT("WebService"), Service, &Error))
	{
		Session.Fail(TEXT("Playing the level"), Error);
		return;
	}
	const int32 LevelCount = static_cast<int32>(UE_ARRAY_COUNT(DemoAssets::LevelMaps));
	const int32 Level = std::clamp(DemoTextToInt(Progress.currentLevel, 1), 1, LevelCount);
	const int32 Points = 50 * Level;
	const int32 Score = DemoTextToInt(Progress.totalScore, 0) + Points;
	const int32 NextLevel = std::min(Level + 1, LevelCount);
	const int32 LastLevel = std::max(DemoTextToInt(Progress.lastLevel, 1), NextLevel);
	const int32 Character = DemoTextToInt(Progress.selectedCharacters, 1);
	Session.Step(FString::Printf(TEXT("Played level %d: %d points"), Level, Points));
	if (!CallBlueprintFunction(Service, TEXT("SendScore"), &Error, Url + TEXT("/sendscore"), Profile, Score, NextLevel,
	                           LastLevel, Character, GameCode))
	{
		Session.Fail(TEXT("Sending the score"), Error);
	}
}

const FDemoPackage LevelController(TEXT("/Game/Blueprints/BP_LevelController"),
                                   [](UPackage* Package)
                                   {
	                                   FBlueprintClassBuilder(AActor::StaticClass(), TEXT("BP_LevelController_C"),
	                                                          Package->GetName())
	                                       .AddCustomEvent(TEXT("PlayLevel"), nullptr, &OnPlayLevel)
	                                       .Build();
                                   });
} // namespace
