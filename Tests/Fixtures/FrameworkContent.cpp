/*
 * Builds Blueprint classes at run time for tests, with events that write to a journal where a test
 * needs to follow them. The builder takes a parent, a name and a package; defaults and event
 * bodies are added before Build, which yields the class. The bodies hold the journal reference
 * themselves, so they do not depend on the caller's copy.
 */
#include "FrameworkContent.h"

#include "Blueprint/BlueprintClassBuilder.h"
#include "Blueprint/UserWidget.h"
#include "framework/GameInstanceWithLoadingScreen.h"

namespace
{
/** An event body that records Entry, then runs Then (if any) with the object. */
FBlueprintFunctionBody RecordThen(FTestJournalRef Journal, const TCHAR* Entry, TFunction<void(UObject*)> Then)
{
	// Entry is copied into a string, because the body runs later, when the caller's pointer may
	// have gone.
	return [Journal, Entry = FString(Entry), Then](UObject* Self, FBlueprintFrame&)
	{
		Journal->Add(Entry);
		if (Then)
		{
			Then(Self);
		}
	};
}
} // namespace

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
                                                FTestJournalRef Journal, const FGameInstanceOptions& Options)
{
	FBlueprintClassBuilder Builder(UGameInstanceWithLoadingScreen::StaticClass(), ClassName, PackageName);
	// Left alone when null, so the class keeps its parent's default for WidgetClass.
	if (Options.WidgetClass)
	{
		Builder.SetDefault(TEXT("WidgetClass"), TSubclassOf<UUserWidget>(Options.WidgetClass));
	}
	if (Options.bImplementLevelLoaded)
	{
		Builder.ImplementEvent(TEXT("LevelLoaded"), RecordThen(Journal, TEXT("LevelLoaded"), Options.OnLevelLoaded));
	}
	if (Options.bImplementReceiveInit)
	{
		Builder.ImplementEvent(TEXT("ReceiveInit"), RecordThen(Journal, TEXT("ReceiveInit"), Options.OnReceiveInit));
	}
	return Builder.Build();
}

UClass* FrameworkContent::MakeWorldSettingsClass(const FString& ClassName, const FString& PackageName, UClass* Parent)
{
	return FBlueprintClassBuilder(Parent, ClassName, PackageName).Build();
}
