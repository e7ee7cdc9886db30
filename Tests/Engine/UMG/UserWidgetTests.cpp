// User widgets as content's classes make them: creation for a world, and their Slate widgets.

#include "Blueprint/UserWidget.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "FrameworkContent.h"
#include "GameFramework/Actor.h"
#include "LogCapture.h"
#include "Printers.h"
#include "Slate/SObjectWidget.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

namespace
{
class UserWidget : public FEngineTest
{
protected:
	// Names the class after its package in the way of Blueprint assets: a unique "WBP_Widget_4"
	// gives the class "WBP_Widget_4_C" in "/Game/Tests/WBP_Widget_4". Its widgets record in this
	// test's journal.
	UClass* MakeWidgetClass(bool bAbstract = false)
	{
		const FString Name = UniqueName(TEXT("WBP_Widget"));
		return FrameworkContent::MakeWidgetClass(Name + TEXT("_C"), TEXT("/Game/Tests/") + Name, Journal, bAbstract);
	}

	FTestJournalRef Journal = MakeJournal();
};

TEST_F(UserWidget, CreateWidgetMakesAnInitialisedWidgetOwnedByTheWorldsGameInstance)
{
	UClass* Class = MakeWidgetClass();
	UWorld* World = GetCurrentWorld();
	UUserWidget* Widget = CreateWidget<UUserWidget>(World, Class);
	ASSERT_NE(Widget, nullptr);
	EXPECT_TRUE(Widget->IsA(Class));
	EXPECT_EQ(Widget->GetOuter(), GetGameInstance()) << "the game instance outlives the world";
	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("Widget")}) << "OnInitialized ran once";
	EXPECT_FALSE(Widget->Initialize()) << "a widget initialises once";
	EXPECT_EQ(Journal->Count(TEXT("Widget")), 1);

	// This world belongs to no game instance, so CreateWidget has to fall back to the world as
	// outer. The fixture does not know of it, so the test destroys it itself.
	UWorld* Lonely = UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Tests")), NAME_None, nullptr);
	UUserWidget* Named = CreateWidget<UUserWidget>(Lonely, Class, TEXT("Banner"));
	ASSERT_NE(Named, nullptr);
	EXPECT_EQ(Named->GetOuter(), Lonely) << "a world without game instance owns its widgets itself";
	EXPECT_EQ(Named->GetFName(), FName(TEXT("Banner")));
	Lonely->DestroyWorld();
}

TEST_F(UserWidget, CreateWidgetYieldsNoneWhenNoWidgetCanBeMade)
{
	UClass* Class = MakeWidgetClass();
	UWorld* World = GetCurrentWorld();
	// Destroyed at once, yet the pointer is not null: the case that uses it must be refused for
	// the world's state, unlike NoWorld.
	UWorld* Ending = UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Tests")), NAME_None, nullptr);
	Ending->DestroyWorld();
	// Takes the name in the game instance, the outer that the last case's widget would get too. It
	// comes before the journal is emptied because this widget records an entry of its own.
	ASSERT_NE(CreateWidget<UUserWidget>(World, Class, TEXT("Taken")), nullptr);
	const struct
	{
		const char* Name;
		UWorld* World;
		UClass* Class;
		FName WidgetName;
	} Cases[] = {
	    {"NoClass", World, nullptr, NAME_None},
	    {"NotAUserWidgetClass", World, AActor::StaticClass(), NAME_None},
	    {"TheEnginesAbstractClass", World, UUserWidget::StaticClass(), NAME_None},
	    {"AnAbstractContentClass", World, MakeWidgetClass(true), NAME_None},
	    {"NoWorld", nullptr, Class, NAME_None},
	    {"AWorldBeingTornDown", Ending, Class, NAME_None},
	    {"ANameAlreadyTaken", World, Class, TEXT("Taken")},
	};
	Journal->Entries.Reset();
	for (const auto& Case : Cases)
	{
		// A capture for each case, so that a warning from an earlier one cannot pass for this
		// one's.
		FLogCapture Log;
		EXPECT_EQ(CreateWidget<UUserWidget>(Case.World, Case.Class, Case.WidgetName), nullptr) << Case.Name;
		EXPECT_TRUE(Log.HasWarning(TEXT("CreateWidget"))) << Case.Name;
	}
	EXPECT_TRUE(Journal->Entries.IsEmpty()) << "no widget was made";
}

TEST_F(UserWidget, TheSlateWidgetIsBuiltOnceAndKeepsItsWidgetAliveWhileItIsHeld)
{
	UUserWidget* Widget = CreateWidget<UUserWidget>(GetCurrentWorld(), MakeWidgetClass());
	ASSERT_NE(Widget, nullptr);
	EXPECT_FALSE(Widget->GetCachedWidget().IsValid()) << "nothing is built before the first request";
	// From here on this reference is the test's sole hold on the widget; the raw and weak pointers
	// do not keep it from collection.
	TSharedPtr<SWidget> Slate = Widget->TakeWidget().ToSharedPtr();
	EXPECT_EQ(Slate->GetType(), FName(TEXT("SObjectWidget")));
	EXPECT_EQ(static_cast<SObjectWidget*>(Slate.Get())->GetWidgetObject(), Widget);
	EXPECT_EQ(Widget->TakeWidget().Get(), Slate.Get()) << "a later request gets the same Slate widget";
	EXPECT_EQ(Widget->GetCachedWidget().Get(), Slate.Get());

	const TWeakObjectPtr<UUserWidget> WeakWidget = Widget;
	CollectGarbage();
	EXPECT_TRUE(WeakWidget.IsValid()) << "whoever shows the Slate widget keeps the widget";
	Slate.Reset();
	// Releasing the Slate widget does not destroy the object, which stays until the next
	// collection; that is why the weak pointer can still be followed here.
	EXPECT_FALSE(WeakWidget->GetCachedWidget().IsValid()) << "the widget holds its Slate widget only weakly";
	CollectGarbage();
	EXPECT_FALSE(WeakWidget.IsValid()) << "nothing holds it any more";
}
} // namespace
