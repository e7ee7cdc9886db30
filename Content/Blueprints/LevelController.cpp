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

#include <limits>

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
	// The game instance only lets readable progress through; the fallbacks keep a stray value harmless.
	int32 Level = 1;
	int32 TotalScore = 0;
	int32 Furthest = 1;
	int32 Character = 1;
	DemoTryParseInt(Progress.currentLevel, Level);
	DemoTryParseInt(Progress.totalScore, TotalScore);
	DemoTryParseInt(Progress.lastLevel, Furthest);
	DemoTryParseInt(Progress.selectedCharacters, Character);
	const int32 LevelCount = static_cast<int32>(UE_ARRAY_COUNT(DemoAssets::LevelMaps));
	Level = std::clamp(Level, 1, LevelCount);
	const int32 Points = 50 * Level;
	// The service's total may already be near the top of the range: the sum stops there.
	const int32 Score =
	    static_cast<int32>(std::min<int64>(static_cast<int64>(TotalScore) + Points, std::numeric_limits<int32>::max()));
	const int32 NextLevel = std::min(Level + 1, LevelCount);
	const int32 LastLevel = std::max(Furthest, NextLevel);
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
