#pragma once

#include "CoreMinimal.h"
#include "GameFramework/WorldSettings.h"

#include "KorvanthadeWorldSettings.generated.h"

class USoundBase;

/** The time of day of a level. */
UENUM(BlueprintType)
enum class ELevelDaytime : uint8
{
	Day,
	Sunset,
	Night
};

/**
 * The world settings of the game's levels: each level's time of day and music, set in the editor and
 * read by content. Levels get this class through WorldSettingsClassName in the project's settings.
 */
UCLASS(config = game)
class KORVANTHADE_API AKorvanthadeWorldSettings : public AWorldSettings
{
	GENERATED_BODY()

public:
	AKorvanthadeWorldSettings(const FObjectInitializer& ObjectInitializer);

	/**
	 * The world settings of the level WorldContextObject lives in: the world-settings actor of its
	 * world's persistent level, when that is of this class. None for no valid object, no world, or
	 * world settings of another class. Looked up anew on every call.
	 */
	UFUNCTION(BlueprintPure, Category = "World Settings", meta = (WorldContext = "WorldContextObject"))
	static AKorvanthadeWorldSettings* GetKorvanthadeGameWorldSettings(UObject* WorldContextObject);

	// No initialisers: a level that never set them reads the zero-filled defaults, Day and none.

	/** The level's time of day. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Level")
	ELevelDaytime DayTime;

	/** The level's music; loaded with the level. Content may replace it while the level runs. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Level")
	USoundBase* LevelMusic;
};
