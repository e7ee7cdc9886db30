// The loading-screen game instance driven as the engine and content drive it: the engine's start-up
// path makes the game instance, maps load through the engine's map load, and content's classes are
// Blueprint classes made at run time.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/UserWidget.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "FrameworkContent.h"
#include "GameFramework/Actor.h"
#include "LogCapture.h"
#include "MoviePlayer.h"
#include "Printers.h"
#include "Reflection/RecordingGameInstance.h"
#include "Slate/SObjectWidget.h"
#include "UObject/UnrealType.h"
#include "framework/GameInstanceWithLoadingScreen.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
// The handlers take what the notifications pass: the map name by reference, the world as a pointer.
static_assert(std::is_same_v<decltype(&UGameInstanceWithLoadingScreen::BeginLoadingScreen),
                             void (UGameInstanceWithLoadingScreen::*)(const FString&)>);
static_assert(std::is_same_v<decltype(&UGameInstanceWithLoadingScreen::EndLoadingScreen),
                             void (UGameInstanceWithLoadingScreen::*)(UWorld*)>);
// The exact type is compared, so turning the typed class reference into a plain class pointer
// stops the build instead of waiting for a test run.
static_assert(std::is_same_v<decltype(UGameInstanceWithLoadingScreen::WidgetClass), TSubclassOf<UUserWidget>>);
static_assert(std::is_base_of_v<UGameInstance, UGameInstanceWithLoadingScreen>);

/** The user widget a set-up shows, or null when it shows none. */
UUserWidget* WidgetShownBy(const FLoadingScreenAttributes& LoadingScreen)
{
	SWidget* Slate = LoadingScreen.WidgetLoadingScreen.Get();
	// The cast below has no run-time check, so the Slate type name is what proves the widget is a
	// wrapper around a user widget. A set-up without a widget and one with another kind of Slate
	// widget both yield null.
	if (!Slate || Slate->GetType() != FName(TEXT("SObjectWidget")))
	{
		return nullptr;
	}
	return static_cast<SObjectWidget*>(Slate)->GetWidgetObject();
}

/** Every field the game sets, but the widget: the engine's defaults with automatic completion off. */
void ExpectTheGamesSetUp(const FLoadingScreenAttributes& LoadingScreen, const char* Context)
{
	EXPECT_TRUE(LoadingScreen.MoviePaths.IsEmpty()) << Context;
	EXPECT_EQ(LoadingScreen.MinimumLoadingScreenDisplayTime, -1.0f) << Context;
	EXPECT_FALSE(LoadingScreen.bAutoCompleteWhenLoadingCompletes) << Context;
	EXPECT_TRUE(LoadingScreen.bMoviesAreSkippable) << Context;
	EXPECT_FALSE(LoadingScreen.bWaitForManualStop) << Context;
	EXPECT_FALSE(LoadingScreen.bAllowInEarlyStartup) << Context;
	EXPECT_FALSE(LoadingScreen.bAllowEngineTick) << Context;
	EXPECT_EQ(LoadingScreen.PlaybackType, MT_Normal) << Context;
}

// Common ground of the tests: two empty maps registered under names of their own, a widget class,
// and a journal to which run-time classes and player callbacks append strings. No game instance is
// started here, because each test first chooses the class to start.
class LoadingScreen : public FEngineTest
{
protected:
	void SetUp() override
	{
		AlphaMap = TEXT("/Game/Maps/Tests/") + UniqueName(TEXT("Alpha"));
		BetaMap = TEXT("/Game/Maps/Tests/") + UniqueName(TEXT("Beta"));
		AddMap(AlphaMap, FMapAsset());
		AddMap(BetaMap, FMapAsset());
		WidgetClass = MakeWidgetClass();
	}

	UClass* MakeWidgetClass(bool bAbstract = false)
	{
		// One unique name serves both the package and the class, and the class adds the "_C"
		// suffix that Blueprint-generated classes carry.
		const FString Name = UniqueName(TEXT("WBP_LoadingScreen"));
		return FrameworkContent::MakeWidgetClass(Name + TEXT("_C"), TEXT("/Game/Tests/") + Name, Journal, bAbstract);
	}

	UClass* MakeGameInstanceClass(const FrameworkContent::FGameInstanceOptions& Options)
	{
		const FString Name = UniqueName(TEXT("BP_GameInstance"));
		return FrameworkContent::MakeGameInstanceClass(Name + TEXT("_C"), TEXT("/Game/Tests/") + Name, Journal,
		                                               Options);
	}

	/** Content's usual game instance: WidgetClass set, LevelLoaded implemented. */
	UClass* MakeContentGameInstanceClass()
	{
		FrameworkContent::FGameInstanceOptions Options;
		Options.WidgetClass = WidgetClass;
		return MakeGameInstanceClass(Options);
	}

	// Returns the player's current set-up by reference, so a later load changes what it shows. To
	// see what a particular screen started with, use the copies in Screens.
	const FLoadingScreenAttributes& PlayersSetUp() const { return GetMoviePlayer()->GetLoadingScreenAttributes(); }

	/** A screen the player showed: its set-up as the player had it when the screen started. */
	struct FShownScreen
	{
		/** Without the widget, which the record must not keep alive. */
		FLoadingScreenAttributes SetUp;
		// Weak for the same reason as above: a test can then see when the widget is collected. It
		// goes invalid at that point, so the name is stored beside it for comparisons made later.
		TWeakObjectPtr<UUserWidget> Widget;
		FString WidgetName;
	};

	/** Records each screen the player starts as "Started" (and its set-up in Screens), its end as "Finished". */
	void RecordScreens()
	{
		// The callback holds its own shared references to the journal and the list instead of
		// capturing the fixture, so both stay valid for as long as the player keeps the callback.
		OnPlaybackStarted(
		    [Journal = Journal, Screens = Screens]()
		    {
			    FShownScreen Screen;
			    Screen.SetUp = GetMoviePlayer()->GetLoadingScreenAttributes();
			    // The widget has to be looked up before the Slate pointer is reset below, since
			    // that pointer is the way to it.
			    UUserWidget* Widget = WidgetShownBy(Screen.SetUp);
			    Screen.Widget = Widget;
			    Screen.WidgetName = Widget ? Widget->GetName() : FString();
			    // Clears the pointer in the copy alone; the player's own set-up still holds the
			    // widget while the screen is up.
			    Screen.SetUp.WidgetLoadingScreen.Reset();
			    Screens->Add(Screen);
			    Journal->Add(TEXT("Started"));
		    });
		OnPlaybackFinished([Journal = Journal]() { Journal->Add(TEXT("Finished")); });
	}

	// Initialised when the fixture is constructed, so it already exists when SetUp passes it to
	// the widget class.
	FTestJournalRef Journal = MakeJournal();
	TSharedRef<TArray<FShownScreen>> Screens = MakeShared<TArray<FShownScreen>>();
	FString AlphaMap;
	FString BetaMap;
	UClass* WidgetClass = nullptr;
};

TEST_F(LoadingScreen, ClassIsReflectedWithItsFieldAndItsThreeFunctions)
{
	UClass* Class = UGameInstanceWithLoadingScreen::StaticClass();
	EXPECT_EQ(Class->GetName(), FString(TEXT("GameInstanceWithLoadingScreen")));
	EXPECT_EQ(Class->GetOuter(), FindPackage(TEXT("/Script/Korvanthade")));
	EXPECT_EQ(Class->GetSuperClass(), UGameInstance::StaticClass());
	// The whole flag word is compared, not single bits: three flags of a native exported class
	// plus whatever the engine's class passes on. One more class specifier on the declaration
	// would fail here.
	EXPECT_EQ(Class->ClassFlags, CLASS_Native | CLASS_RequiredAPI | CLASS_Constructed |
	                                 (UGameInstance::StaticClass()->ClassFlags & CLASS_Inherit))
	    << "an exported native class that adds no flag of its own";
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Transient)) << "taken from the engine's game instance";
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_EQ(Class->ClassConfigName, FName(TEXT("Game")));

	const TArray<FProperty*>& Properties = Class->GetChildProperties();
	// Asserted rather than expected, because the next step indexes element 0.
	ASSERT_EQ(Properties.Num(), 1);
	const FClassProperty* Widget = CastField<FClassProperty>(Properties[0]);
	ASSERT_NE(Widget, nullptr) << "a class reference limited to user widgets, not an untyped class pointer";
	EXPECT_EQ(Widget->GetName(), FString(TEXT("WidgetClass")));
	EXPECT_EQ(Widget->MetaClass, UUserWidget::StaticClass());
	EXPECT_EQ(Widget->GetPropertyFlags(), CPF_Edit | CPF_NativeAccessSpecifierPublic)
	    << "editable anywhere, public, not visible to Blueprint, not a configuration property";
	// The class default object shows what a content class starts from: no widget class until
	// content sets one.
	EXPECT_EQ(Class->GetDefaultObject<UGameInstanceWithLoadingScreen>()->WidgetClass.Get(), nullptr);

	// One row for each function, matched by position with the list reflection returns, so the rows
	// must stay in that order. A row with a null parameter name stands for a function without
	// parameters, and its kind check is then never called.
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Flags;
		const TCHAR* Parameter;
		bool (*IsParameterKind)(const FProperty*);
		EPropertyFlags ParameterFlags;
	} Functions[] = {
	    {TEXT("BeginLoadingScreen"), FUNC_Native | FUNC_Public, TEXT("MapName"),
	     [](const FProperty* P) { return CastField<FStrProperty>(P) != nullptr; }, CPF_Parm | CPF_ConstParm},
	    {TEXT("EndLoadingScreen"), FUNC_Native | FUNC_Public, TEXT("InLoadedWorld"),
	     [](const FProperty* P)
	     {
		     const FObjectProperty* World = CastField<FObjectProperty>(P);
		     return World && World->PropertyClass == UWorld::StaticClass();
	     },
	     CPF_Parm},
	    {TEXT("LevelLoaded"), FUNC_Event | FUNC_BlueprintEvent | FUNC_Public, nullptr, nullptr, CPF_None},
	};
	const TArray<UFunction*> Own = Class->GetOwnFunctions();
	// A differing count stops the test here, before the loop could index past the end of the
	// table.
	ASSERT_EQ(Own.Num(), static_cast<int32>(UE_ARRAY_COUNT(Functions)));
	for (int32 Index = 0; Index < Own.Num(); ++Index)
	{
		const auto& Expected = Functions[Index];
		const UFunction* Function = Own[Index];
		EXPECT_EQ(Function->GetName(), FString(Expected.Name));
		EXPECT_EQ(Function->FunctionFlags, Expected.Flags) << Utf8(Expected.Name);
		EXPECT_EQ(Function->Func, Class->FindNativeFunction(Function->GetFName()))
		    << Utf8(Expected.Name) << ": native functions run their entry in the class's table, the event none";
		const TArray<FProperty*>& Parameters = Function->GetChildProperties();
		// Guards the access to Parameters[0] below; a row without a parameter expects an empty
		// list and skips that block.
		ASSERT_EQ(Parameters.Num(), Expected.Parameter ? 1 : 0) << Utf8(Expected.Name);
		if (Expected.Parameter)
		{
			EXPECT_EQ(Parameters[0]->GetName(), FString(Expected.Parameter));
			EXPECT_TRUE(Expected.IsParameterKind(Parameters[0])) << Utf8(Expected.Parameter);
			EXPECT_EQ(Parameters[0]->GetPropertyFlags(), Expected.ParameterFlags) << Utf8(Expected.Parameter);
		}
	}
	// The comparison in the loop would also hold if both sides were null, as they are for the
	// event. These two checks rule that out for the functions that need a native entry.
	EXPECT_NE(Class->FindNativeFunction(TEXT("BeginLoadingScreen")), nullptr);
	EXPECT_NE(Class->FindNativeFunction(TEXT("EndLoadingScreen")), nullptr);
}

// The class's ReceiveInit callback notes how many handlers each delegate has at that moment. If
// the subscriptions came first, they would already be in those numbers and the final sizes would
// not be one higher.
TEST_F(LoadingScreen, InitRaisesReceiveInitBeforeItSubscribesToBothNotifications)
{
	struct FSizes
	{
		// No list can have this size. Had the callback not run, the expected size would be -1 + 1
		// = 0, which cannot match a list that holds the new subscription.
		int32 PreLoadMap = -1;
		int32 PostLoadMap = -1;
	};
	// Shared with the callback, so the numbers stay valid for as long as the callback does.
	const TSharedRef<FSizes> AtReceiveInit = MakeShared<FSizes>();
	FrameworkContent::FGameInstanceOptions Options;
	Options.WidgetClass = WidgetClass;
	Options.OnReceiveInit = [AtReceiveInit](UObject*)
	{
		AtReceiveInit->PreLoadMap = FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize();
		AtReceiveInit->PostLoadMap = FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize();
	};
	StartGameInstance(MakeGameInstanceClass(Options));

	EXPECT_EQ(Journal->Count(TEXT("ReceiveInit")), 1);
	// Counted relative to the earlier size, so handlers that others have bound to the same
	// delegate do not matter.
	EXPECT_EQ(FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize(), AtReceiveInit->PreLoadMap + 1);
	EXPECT_EQ(FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize(), AtReceiveInit->PostLoadMap + 1);
}

TEST_F(LoadingScreen, EachLoadHandsThePlayerItsOwnWidgetAndTheSecondSetUpReplacesTheFirst)
{
	UGameInstance* Instance = StartGameInstance(MakeContentGameInstanceClass());
	RecordScreens();
	// A second callback beside the one from RecordScreens. It collects garbage while the screen is
	// up; the record holds the widget weakly, so if the widget survives, the player's set-up is
	// what kept it.
	OnPlaybackStarted(
	    [Journal = Journal]()
	    {
		    CollectGarbage();
		    const bool bAlive = WidgetShownBy(GetMoviePlayer()->GetLoadingScreenAttributes()) != nullptr;
		    Journal->Add(bAlive ? TEXT("widget kept") : TEXT("widget lost"));
	    });

	ASSERT_TRUE(LoadMap(AlphaMap));
	ASSERT_EQ(Screens->Num(), 1);
	ExpectTheGamesSetUp((*Screens)[0].SetUp, "first load");
	EXPECT_EQ(Journal->Count(TEXT("widget kept")), 1) << "the player's copy of the set-up keeps the widget alive";
	const TWeakObjectPtr<UUserWidget> First = (*Screens)[0].Widget;
	ASSERT_TRUE(First.IsValid());
	EXPECT_TRUE(First->IsA(WidgetClass));
	EXPECT_EQ(First->GetOuter(), Instance) << "created for the game instance's world, which gives it its instance";
	// The same collection as during the screen, now with the opposite result expected.
	CollectGarbage();
	EXPECT_FALSE(First.IsValid()) << "once the screen is over nothing keeps the widget";

	ASSERT_TRUE(LoadMap(BetaMap));
	ASSERT_EQ(Screens->Num(), 2);
	ExpectTheGamesSetUp((*Screens)[1].SetUp, "second load");
	EXPECT_TRUE((*Screens)[1].Widget.IsValid());
	// The first widget is already gone by now, so the two are told apart by the names recorded
	// when their screens started.
	EXPECT_NE((*Screens)[1].WidgetName, (*Screens)[0].WidgetName) << "the second load shows a widget of its own";
	EXPECT_EQ(Journal->Count(TEXT("Widget")), 2);
	EXPECT_EQ(Journal->Count(TEXT("LevelLoaded")), 2);
}

TEST_F(LoadingScreen, TheSecondSetUpReplacesTheFirstBeforeTheScreenStarts)
{
	StartGameInstance(MakeContentGameInstanceClass());
	RecordScreens();
	FLoadingScreenAttributes Earlier;
	// A movie path marks the earlier set-up. If the handler added its widget to the existing
	// set-up instead of replacing it, this path would show up in the recorded screen.
	Earlier.MoviePaths.Add(TEXT("Movies/Earlier.mp4"));
	GetMoviePlayer()->SetupLoadingScreen(Earlier);
	ASSERT_TRUE(LoadMap(AlphaMap));
	ASSERT_EQ(Screens->Num(), 1);
	EXPECT_TRUE((*Screens)[0].SetUp.MoviePaths.IsEmpty()) << "the game's set-up replaced the one the player held";
	EXPECT_FALSE((*Screens)[0].WidgetName.IsEmpty());
}

TEST_F(LoadingScreen, AnyMapNameYieldsTheSameSetUp)
{
	StartGameInstance(MakeContentGameInstanceClass());
	RecordScreens();
	// Two maps that exist, an empty name, a path with no map behind it and a short name without a
	// path: the handler must treat them all alike.
	const FString Names[] = {AlphaMap, FString(), TEXT("/Game/Maps/Tests/NoSuchMap"), TEXT("Alpha"), BetaMap};
	for (const FString& Name : Names)
	{
		// The result is ignored on purpose, since not all of these names can be loaded. The screen
		// is set up at the start of a load, before its outcome is known.
		LoadMap(Name);
	}
	ASSERT_EQ(Screens->Num(), static_cast<int32>(UE_ARRAY_COUNT(Names)));
	TArray<FString> WidgetNames;
	for (int32 Index = 0; Index < Screens->Num(); ++Index)
	{
		const FShownScreen& Screen = (*Screens)[Index];
		ExpectTheGamesSetUp(Screen.SetUp, FStringToUTF8(Names[Index]).c_str());
		EXPECT_FALSE(Screen.WidgetName.IsEmpty()) << "map '" << Utf8(Names[Index]) << "'";
		// Checked against all earlier names, not just the previous one, so a widget reused after a
		// gap would be noticed too.
		EXPECT_FALSE(WidgetNames.Contains(Screen.WidgetName))
		    << "map '" << Utf8(Names[Index]) << "' got its own widget";
		WidgetNames.Add(Screen.WidgetName);
	}
	EXPECT_EQ(Journal->Count(TEXT("LevelLoaded")), static_cast<int32>(UE_ARRAY_COUNT(Names)));
}

TEST_F(LoadingScreen, LevelLoadedRunsOnceThePlayersWaitHasEndedTheScreen)
{
	FrameworkContent::FGameInstanceOptions Options;
	Options.WidgetClass = WidgetClass;
	// Asks the player from inside the event, which shows the state at that very moment; a check
	// after LoadMap returns could not tell whether the screen ended before or after the event.
	Options.OnLevelLoaded = [Journal = Journal](UObject*)
	{
		Journal->Add(GetMoviePlayer()->IsMovieCurrentlyPlaying() ? TEXT("still playing") : TEXT("screen over"));
	};
	StartGameInstance(MakeGameInstanceClass(Options));
	RecordScreens();
	// Drops what start-up wrote, such as ReceiveInit, so that the whole journal can be compared
	// with the expected sequence below.
	Journal->Entries.Reset();

	ASSERT_TRUE(LoadMap(AlphaMap));
	// Order is the point here: the widget is made by the load-start handler, the player then
	// starts and finishes its screen, and LevelLoaded comes last. The final entry is what the
	// callback above saw.
	const TArray<FString> Expected = {TEXT("Widget"), TEXT("Started"), TEXT("Finished"), TEXT("LevelLoaded"),
	                                  TEXT("screen over")};
	EXPECT_EQ(Journal->Entries, Expected) << "the game's set-up is in place when the player starts, and the player's "
	                                         "wait has ended the screen before LevelLoaded runs";
	ASSERT_EQ(Screens->Num(), 1);
	EXPECT_FALSE((*Screens)[0].WidgetName.IsEmpty()) << "the screen showed the game's widget";
}

TEST_F(LoadingScreen, LevelLoadedIsRaisedAfterAFailedLoadAndAfterASeamlessTravel)
{
	StartGameInstance(MakeContentGameInstanceClass());
	ASSERT_TRUE(LoadMap(AlphaMap));
	// Kept to show below that a failed load leaves the game in this same world.
	UWorld* World = GetCurrentWorld();
	RecordScreens();
	Journal->Entries.Reset();

	FString Error;
	EXPECT_FALSE(LoadMap(TEXT("/Game/Maps/Tests/Missing"), &Error));
	EXPECT_TRUE(Error.Contains(TEXT("/Game/Maps/Tests/Missing"))) << Utf8(Error);
	EXPECT_EQ(Journal->Count(TEXT("LevelLoaded")), 1) << "the end of a failed load raises it too";
	EXPECT_EQ(GetCurrentWorld(), World) << "the game goes on in its world";

	Journal->Entries.Reset();
	ASSERT_TRUE(SeamlessTravel(BetaMap, &Error)) << Utf8(Error);
	// Comparing the complete journal also proves what is absent: a widget or a started screen
	// would have added an entry of its own.
	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("LevelLoaded")})
	    << "a travel raises only the end notification: no widget, no loading screen";
	// Cuts the path after its last slash. The folder part "/Game/Maps/Tests/" is 17 characters
	// long with its last slash at index 16, so Mid starts at 17 and leaves the bare map name.
	EXPECT_EQ(GetCurrentWorld()->GetMapName(),
	          BetaMap.Mid(BetaMap.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd) + 1));
}

TEST_F(LoadingScreen, AClassWithoutLevelLoadedRunsNothingAtTheEndOfALoadAndReportsNothing)
{
	FrameworkContent::FGameInstanceOptions Options;
	Options.WidgetClass = WidgetClass;
	Options.bImplementLevelLoaded = false;
	// Both ways to lack an implementation: a content class that leaves the event out, and the
	// native class with no content class on top.
	const struct
	{
		const char* Name;
		UClass* Class;
	} Cases[] = {
	    {"content class without LevelLoaded", MakeGameInstanceClass(Options)},
	    {"the module's own class", UGameInstanceWithLoadingScreen::StaticClass()},
	};
	for (const auto& Case : Cases)
	{
		UGameInstance* Instance = StartGameInstance(Case.Class);
		const UFunction* Event = Instance->FindFunction(TEXT("LevelLoaded"));
		ASSERT_NE(Event, nullptr) << Case.Name << ": the class declares the event, so raising it cannot fail";
		// The lookup also searches parent classes. Finding the native class as owner shows that
		// the content class added no function of that name.
		EXPECT_EQ(Event->GetOwnerClass(), UGameInstanceWithLoadingScreen::StaticClass()) << Case.Name;
		EXPECT_FALSE(Event->Func || Event->ScriptBody) << Case.Name << ": the declaration has no body";

		// Opened after the game instance has started, so it captures what the load logs and not
		// what start-up logs.
		FLogCapture Log;
		EXPECT_TRUE(LoadMap(AlphaMap)) << Case.Name;
		// The message after the check is evaluated only on failure, and then there is at least one
		// warning, so index 0 is valid.
		EXPECT_TRUE(Log.GetWarnings().IsEmpty()) << Case.Name << ": " << Utf8(Log.GetWarnings()[0]);
	}
	EXPECT_EQ(Journal->Count(TEXT("LevelLoaded")), 0);
	// Both cases load a map, but just the content class has a widget class set: one widget from
	// the first and none from the second.
	EXPECT_EQ(Journal->Count(TEXT("Widget")), 1) << "the content class still shows its loading screen";
}

TEST_F(LoadingScreen, ADestroyedInstanceHandlesNothingAndItsSubscriptionsAreDropped)
{
	// The engine's own instance has no handlers here; the doomed one is the only game instance that has.
	StartGameInstance(UGameInstance::StaticClass());
	ASSERT_TRUE(LoadMap(AlphaMap));
	// Baseline taken before the doomed instance exists; the later checks expect one more while it
	// is in memory and this same number once it is gone.
	const int32 PreLoadBindings = FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize();
	const int32 PostLoadBindings = FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize();

	// A recording subclass shows each handler call, whether or not it would have an effect.
	URecordingGameInstance* Doomed =
	    CastChecked<URecordingGameInstance>(MakeExtraGameInstance(URecordingGameInstance::StaticClass()));
	// Needed for the end of the test, where the raw pointer no longer refers to a live object.
	const TWeakObjectPtr<UGameInstance> WeakDoomed = Doomed;
	EXPECT_EQ(FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize(), PreLoadBindings + 1);
	EXPECT_EQ(FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize(), PostLoadBindings + 1);
	ASSERT_TRUE(LoadMap(AlphaMap));
	ASSERT_EQ(Doomed->BegunMaps.Num(), 1) << "it handles loads while it lives";
	ASSERT_EQ(Doomed->EndedWorlds.Num(), 1);

	// Marked for destruction but kept in memory, so that a wrongly run handler would show here.
	Doomed->AddToRoot();
	// From here the object counts as destroyed for the delegates, while the root set keeps its
	// memory, so its recorded calls can still be read after the next load.
	Doomed->MarkAsGarbage();
	ASSERT_TRUE(LoadMap(BetaMap));
	EXPECT_EQ(Doomed->BegunMaps.Num(), 1) << "marked for destruction: the start handler does not run";
	EXPECT_EQ(Doomed->EndedWorlds.Num(), 1) << "nor the end handler";
	EXPECT_EQ(FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize(), PreLoadBindings + 1)
	    << "the subscriptions of an instance that still exists stay";

	// Without this the root set would keep the object through every collection. After the next
	// load the raw pointer must not be used again.
	Doomed->RemoveFromRoot();
	Doomed->Shutdown();
	ASSERT_TRUE(LoadMap(AlphaMap));
	EXPECT_TRUE(WeakDoomed.IsStale()) << "the load's collection took it";
	// The instance was collected during the previous load. This further load broadcasts both
	// notifications with the instance already gone, before the lists are counted.
	ASSERT_TRUE(LoadMap(BetaMap));
	EXPECT_EQ(FCoreUObjectDelegates::PreLoadMap.GetInvocationListSize(), PreLoadBindings)
	    << "the engine dropped the start subscription of the gone instance";
	EXPECT_EQ(FCoreUObjectDelegates::PostLoadMapWithWorld.GetInvocationListSize(), PostLoadBindings)
	    << "and its end subscription";
}

TEST_F(LoadingScreen, ANativeSubclassesOverridesAreWhatTheNotificationsCall)
{
	URecordingGameInstance* Instance =
	    CastChecked<URecordingGameInstance>(StartGameInstance(URecordingGameInstance::StaticClass()));
	ASSERT_TRUE(LoadMap(AlphaMap));
	UWorld* Alpha = GetCurrentWorld();
	EXPECT_FALSE(LoadMap(TEXT("/Game/Maps/Tests/Missing")));
	ASSERT_TRUE(SeamlessTravel(BetaMap));
	UWorld* Beta = GetCurrentWorld();

	EXPECT_EQ(Instance->BegunMaps, (TArray<FString>{AlphaMap, TEXT("/Game/Maps/Tests/Missing")}));
	// Three ends against two starts: the first load ends with its world, the failed one with a
	// null world, and the seamless travel with its new world although it raised no start.
	EXPECT_EQ(Instance->EndedWorlds, (TArray<UWorld*>{Alpha, nullptr, Beta}));
	EXPECT_FALSE(PlayersSetUp().IsValid()) << "the override replaced the set-up the base would hand over";

	// Reflection's entry points call the virtual methods too.
	UFunction* Begin = Instance->FindFunction(TEXT("BeginLoadingScreen"));
	ASSERT_NE(Begin, nullptr);
	// Raw bytes of the size reflection reports for the parameters. InitializeStruct must construct
	// the string in them before it is assigned, and DestroyStruct must release it afterwards,
	// since freeing the array runs no string destructor.
	std::unique_ptr<uint8[]> Parms(new uint8[Begin->ParmsSize]);
	Begin->InitializeStruct(Parms.get());
	*Begin->GetChildProperties()[0]->ContainerPtrToValuePtr<FString>(Parms.get()) = TEXT("ByReflection");
	Instance->ProcessEvent(Begin, Parms.get());
	Begin->DestroyStruct(Parms.get());
	// The override recorded the name, so the call by reflection went through the virtual method
	// and not straight to the base version.
	EXPECT_EQ(Instance->BegunMaps.Last(), FString(TEXT("ByReflection")));
}

TEST_F(LoadingScreen, ContentCanNeitherCallTheHandlersNorSeeTheWidgetClass)
{
	UGameInstance* Instance = StartGameInstance(MakeContentGameInstanceClass());
	FString Error;
	// The arguments after the error string are the function's own parameters. They match its
	// signature, so the refusal is about access and not about a wrong argument.
	EXPECT_FALSE(CallBlueprintFunction(Instance, TEXT("BeginLoadingScreen"), &Error, FString(TEXT("/Game/Maps/X"))));
	EXPECT_TRUE(Error.Contains(TEXT("not Blueprint-callable"))) << Utf8(Error);
	EXPECT_FALSE(CallBlueprintFunction(Instance, TEXT("EndLoadingScreen"), &Error, static_cast<UWorld*>(nullptr)));
	EXPECT_FALSE(CallBlueprintFunction(Instance, TEXT("LevelLoaded"), &Error)) << "an event, not a callable function";
	// Shows that the refused calls had no effect: neither the event itself nor the end handler
	// that raises it ran.
	EXPECT_EQ(Journal->Count(TEXT("LevelLoaded")), 0);

	TSubclassOf<UUserWidget> Read;
	EXPECT_FALSE(FBlueprintAccess::GetPropertyValue(Instance, TEXT("WidgetClass"), Read, &Error));
	EXPECT_TRUE(Error.Contains(TEXT("not visible"))) << Utf8(Error);
}

TEST(LoadingScreenDeathTest, RaisingAnEventOnAClassThatDoesNotDeclareItIsTheEnginesFatalError)
{
	// In this style the child process runs the test again from its beginning, so the engine has to
	// be started inside the test body, before the statement that exits.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	FEngineTestEnvironment::EnsureStarted();
	// A plain engine game instance does not declare the event, so the checked lookup ends the
	// process. The pattern needs to match just part of the output and stops before the object's
	// number, which can vary.
	EXPECT_EXIT(NewObject<UGameInstance>()->FindFunctionChecked(TEXT("LevelLoaded")), testing::ExitedWithCode(3),
	            "Failed to find function LevelLoaded in GameInstance /Engine/Transient\\.GameInstance_");
}

/** One way the load-start handler ends up with no widget. */
struct FNoWidgetCase
{
	// Also becomes the last part of the test's name, so it must be unique and made of letters,
	// digits and underscores.
	const char* Name;
	/** Makes the game instance whose handler then runs, given the test. */
	UGameInstance* (*Arrange)(class LoadingScreenWithoutWidget& Test);
	// Lets GoogleTest print a case by its name instead of dumping the bytes of the struct.
	friend void PrintTo(const FNoWidgetCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// The using declarations make protected members of the fixture public, because the Arrange
// functions are plain lambdas outside the class and could not reach them otherwise.
class LoadingScreenWithoutWidget : public LoadingScreen, public testing::WithParamInterface<FNoWidgetCase>
{
public:
	using LoadingScreen::MakeExtraGameInstance;
	using LoadingScreen::MakeGameInstanceClass;
	using LoadingScreen::MakeWidgetClass;
	using LoadingScreen::StartGameInstance;
	using LoadingScreen::WidgetClass;

	UClass* ContentClassWith(UClass* InWidgetClass)
	{
		FrameworkContent::FGameInstanceOptions Options;
		Options.WidgetClass = InWidgetClass;
		return MakeGameInstanceClass(Options);
	}
};

TEST_P(LoadingScreenWithoutWidget, HandsOverASetUpWithoutWidgetShowsNothingAndStillRaisesLevelLoaded)
{
	UGameInstance* Instance = GetParam().Arrange(*this);
	// Arrange returns null when it could not create its situation, so the test fails here instead
	// of passing for the wrong reason.
	ASSERT_NE(Instance, nullptr);
	RecordScreens();
	// Cleared after Arrange, so entries from starting the instance do not mix with those of the
	// load.
	Journal->Entries.Reset();

	ASSERT_TRUE(LoadMap(AlphaMap));
	// The handler still hands over a set-up when it has no widget; only the widget is missing, and
	// the other fields are the same as on a normal load.
	ExpectTheGamesSetUp(PlayersSetUp(), GetParam().Name);
	EXPECT_FALSE(PlayersSetUp().WidgetLoadingScreen.IsValid());
	EXPECT_FALSE(PlayersSetUp().IsValid()) << "no widget and no movies: nothing to show";
	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("LevelLoaded")}) << "no widget made, no screen shown";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingScreenWithoutWidget,
    testing::Values(FNoWidgetCase{"NoWidgetClass",
                                  [](LoadingScreenWithoutWidget& Test)
                                  {
	                                  return Test.StartGameInstance(Test.ContentClassWith(nullptr));
                                  }},
                    FNoWidgetCase{"AlteredDataPutAnotherClassIntoWidgetClass",
                                  [](LoadingScreenWithoutWidget& Test)
                                  {
	                                  UGameInstance* Instance =
	                                      Test.StartGameInstance(Test.ContentClassWith(Test.WidgetClass));
	                                  // Reached through reflection, the way loaded data would fill
	                                  // the field. TSubclassOf accepts any class object on
	                                  // assignment and checks the base class when read, so an
	                                  // actor class comes back as null.
	                                  const FClassProperty* Property = CastField<FClassProperty>(
	                                      Instance->GetClass()->FindPropertyByName(TEXT("WidgetClass")));
	                                  *Property->ContainerPtrToValuePtr<TSubclassOf<UUserWidget>>(Instance) =
	                                      AActor::StaticClass();
	                                  return Instance;
                                  }},
                    FNoWidgetCase{"NoWorld",
                                  [](LoadingScreenWithoutWidget& Test)
                                  {
	                                  // The plain engine instance runs the game and has no
	                                  // loading-screen handlers, so the one LevelLoaded the test
	                                  // expects can come only from the extra instance.
	                                  Test.StartGameInstance(UGameInstance::StaticClass());
	                                  UGameInstance* Instance =
	                                      Test.MakeExtraGameInstance(Test.ContentClassWith(Test.WidgetClass), false);
	                                  // Gives up the case if the extra instance has a world after
	                                  // all, since the handler would then be able to make a
	                                  // widget.
	                                  return Instance->GetWorld() ? nullptr : Instance;
                                  }},
                    FNoWidgetCase{"CreateYieldsNoneForAnAbstractContentClass",
                                  [](LoadingScreenWithoutWidget& Test)
                                  {
	                                  // The widget class is of the right kind here and passes the
	                                  // typed reference; it is the creation that yields nothing,
	                                  // because the class is abstract.
	                                  return Test.StartGameInstance(Test.ContentClassWith(Test.MakeWidgetClass(true)));
                                  }},
                    FNoWidgetCase{"CreateYieldsNoneForTheEnginesAbstractClass",
                                  [](LoadingScreenWithoutWidget& Test)
                                  {
	                                  // The engine's base class is abstract as well, so choosing
	                                  // it directly ends the same way as an abstract content
	                                  // class.
	                                  return Test.StartGameInstance(Test.ContentClassWith(UUserWidget::StaticClass()));
                                  }}),
    [](const testing::TestParamInfo<FNoWidgetCase>& Info) { return std::string(Info.param.Name); });
} // namespace
