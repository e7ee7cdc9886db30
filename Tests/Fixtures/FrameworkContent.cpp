#include "FrameworkContent.h"

#include "Blueprint/BlueprintClassBuilder.h"
#include "Blueprint/UserWidget.h"
#include "framework/GameInstanceWithLoadingScreen.h"

UClass* FrameworkContent::MakeWidgetClass(const FString& ClassName, const FString& PackageName, FTestJournalRef Journal,
                                          bool bAbstract)
{
	return FBlueprintClassBuilder(UUserWidget::StaticClass(), ClassName, PackageName)
	    .SetAbstract(bAbstract)
	    .ImplementEvent(TEXT("OnInitialized"),
	                    [Journal](UObject* Self, FBlueprintFrame&) { Journal->Add(TEXT("Widget")); })
	    .Build();
}

UClass* FrameworkContent::MakeGameInstanceClass(const FString& ClassName, const FString& PackageName,
                                                FTestJournalRef Journal, const FGameInstanceSpec& Spec)
{
	FBlueprintClassBuilder Builder(UGameInstanceWithLoadingScreen::StaticClass(), ClassName, PackageName);
	if (Spec.WidgetClass)
	{
		Builder.SetDefault(TEXT("WidgetClass"), TSubclassOf<UUserWidget>(Spec.WidgetClass));
	}
	if (Spec.bImplementLevelLoaded)
	{
		Builder.ImplementEvent(TEXT("LevelLoaded"),
		                       [Journal, Then = Spec.OnLevelLoaded](UObject* Self, FBlueprintFrame&)
		                       {
			                       Journal->Add(TEXT("LevelLoaded"));
			                       if (Then)
			                       {
				                       Then(Self);
			                       }
		                       });
	}
	if (Spec.bImplementReceiveInit)
	{
		Builder.ImplementEvent(TEXT("ReceiveInit"),
		                       [Journal, Then = Spec.OnReceiveInit](UObject* Self, FBlueprintFrame&)
		                       {
			                       Journal->Add(TEXT("ReceiveInit"));
			                       if (Then)
			                       {
				                       Then(Self);
			                       }
		                       });
	}
	return Builder.Build();
}

UClass* FrameworkContent::MakeWorldSettingsClass(const FString& ClassName, const FString& PackageName, UClass* Parent)
{
	return FBlueprintClassBuilder(Parent, ClassName, PackageName).Build();
}
