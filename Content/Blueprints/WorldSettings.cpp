// The levels' world settings: the game's class, as content derives it, with its values saved per map.

#include "Blueprint/BlueprintClassBuilder.h"
#include "DemoContent.h"
#include "framework/KorvanthadeWorldSettings.h"

namespace
{
const FDemoPackage WorldSettings(TEXT("/Game/Blueprints/BP_WorldSettings"),
                                 [](UPackage* Package)
                                 {
	                                 FBlueprintClassBuilder(AKorvanthadeWorldSettings::StaticClass(),
	                                                        TEXT("BP_WorldSettings_C"), Package->GetName())
	                                     .Build();
                                 });
} // namespace
