// The engine's map load and seamless travel, with maps content registered: the notifications and
// their order, the world built from the map's levels, and what happens to bad content.

#include "Blueprint/BlueprintClassBuilder.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "GameFramework/WorldSettings.h"
#include "LogCapture.h"
#include "Printers.h"
#include "Reflection/ProbeActor.h"
#include "Sound/SoundBase.h"
#include "TestJournal.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "framework/KorvanthadeWorldSettings.h"

#include <gtest/gtest.h>

namespace
{
// Drives map loads and seamless travels on a plain game instance, and checks what the engine
// announces, builds and refuses. Tests register FMapAsset values under fresh names, hook the start
// and end notifications, then load by name. Handlers write to a journal, whose entries show which
// notifications came and in what order; some handlers also ask for another load or shut the game
// instance down in the middle of one. The parameterised cases at the end spoil one part of a good
// map and expect a warning while the rest still loads.
const TCHAR* const ProbeClass = TEXT("/Script/KorvanthadeTests.ProbeActor");

class MapLoad : public FEngineTest
{
protected:
	void SetUp() override
	{
		// The engine's plain game instance: no handlers of the game's own take part.
		StartGameInstance(UGameInstance::StaticClass());
	}

	// Registers the map under a name of its own, so a map left from another test cannot be loaded
	// by mistake. Returns the full path, which is what LoadMap and SeamlessTravel take.
	FString AddTestMap(const TCHAR* Base, const FMapAsset& Map = FMapAsset())
	{
		const FString Name = TEXT("/Game/Maps/Tests/") + UniqueName(Base);
		AddMap(Name, Map);
		return Name;
	}

	// Searches with the level as the outer, so an actor of the same name in another level is not
	// found. The result is null when there is no such probe. The const_cast is there because the
	// lookup takes a non-const outer; the level is not changed.
	static AProbeActor* FindProbe(const ULevel* Level, const TCHAR* Name)
	{
		return Cast<AProbeActor>(StaticFindObject(AProbeActor::StaticClass(), const_cast<ULevel*>(Level), Name));
	}

	FTestJournalRef Journal = MakeJournal();
};

TEST_F(MapLoad, TheStartNotificationComesBeforeTheOldWorldGoesAndTheEndOneCarriesTheNewWorld)
{
	const FString First = AddTestMap(TEXT("First"));
	const FString Second = AddTestMap(TEXT("Second"));
	ASSERT_TRUE(LoadMap(First));
	UWorld* OldWorld = GetCurrentWorld();
	// The raw pointer serves the start handler, which runs while the world is alive. After the
	// load that object has been collected, so the check at the end goes through this weak pointer.
	const TWeakObjectPtr<UWorld> WeakOld = OldWorld;
	// Hooked after the first load, so the journal holds the notifications of the second load
	// alone.
	OnPreLoadMap(
	    [this, OldWorld, Journal = Journal](const FString& MapName)
	    {
		    Journal->Add(TEXT("start ") + MapName);
		    // Being current is not enough: the world must also be valid and its teardown must not
		    // have begun.
		    const bool bOldWorldRuns = GetCurrentWorld() == OldWorld && IsValid(OldWorld) && !OldWorld->IsTearingDown();
		    Journal->Add(bOldWorldRuns ? TEXT("old world still running") : TEXT("old world gone"));
	    });
	OnPostLoadMap(
	    [this, Journal = Journal](UWorld* World)
	    {
		    // By the time the end is announced, the new world must already be the current one,
		    // because handlers may ask for either.
		    Journal->Add(World && World == GetCurrentWorld() ? TEXT("end with the new world") : TEXT("end without"));
		    Journal->Add(World ? World->GetMapName() : FString(TEXT("none")));
	    });

	ASSERT_TRUE(LoadMap(Second));
	// Keeps what follows the last slash, so /Game/Maps/Tests/Second1 becomes Second1. The start
	// notification carries the full path, while GetMapName gives this short form.
	const FString SecondShort = Second.Mid(Second.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd) + 1);
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("start ") + Second, TEXT("old world still running"),
	                                             TEXT("end with the new world"), SecondShort}));
	EXPECT_TRUE(WeakOld.IsStale()) << "the load collected the torn-down world";
	EXPECT_EQ(GetCurrentWorld()->GetPackage(), FindPackage(*Second));
	EXPECT_EQ(GetCurrentWorld()->GetGameInstance(), GetGameInstance());
}

TEST_F(MapLoad, AMapThatDoesNotExistKeepsTheWorldAndEndsWithoutOne)
{
	const FString First = AddTestMap(TEXT("First"));
	ASSERT_TRUE(LoadMap(First));
	UWorld* World = GetCurrentWorld();
	OnPreLoadMap([Journal = Journal](const FString& MapName) { Journal->Add(TEXT("start ") + MapName); });
	OnPostLoadMap([Journal = Journal](UWorld* Loaded)
	              { Journal->Add(Loaded ? TEXT("end with a world") : TEXT("end without a world")); });

	FLogCapture Log;
	FString Error;
	EXPECT_FALSE(LoadMap(TEXT("/Game/Maps/Tests/Nowhere"), &Error));
	EXPECT_EQ(Error, FString(TEXT("Failed to load map '/Game/Maps/Tests/Nowhere': no such map")));
	// The caller and the log get the same text, so the reason is known even if a caller ignores
	// Error.
	EXPECT_TRUE(Log.HasWarning(Error));
	// The start is announced even for a map that turns out not to exist, so the end must follow
	// with a null world. A handler that reacted to the start, by showing a loading screen for
	// instance, can then undo it.
	EXPECT_EQ(Journal->Entries, (TArray<FString>{TEXT("start /Game/Maps/Tests/Nowhere"), TEXT("end without a world")}));
	EXPECT_EQ(GetCurrentWorld(), World) << "nothing to replace it with: the world stays";
	EXPECT_TRUE(IsValid(World));
	// The loading state has to be cleared on failure too; if it stayed set, later loads would be
	// refused as nested ones.
	EXPECT_FALSE(GEngine->IsLoadingMap());
}

TEST_F(MapLoad, ASeamlessTravelRaisesOnlyTheEndNotification)
{
	const FString First = AddTestMap(TEXT("First"));
	const FString Second = AddTestMap(TEXT("Second"));
	ASSERT_TRUE(LoadMap(First));
	const TWeakObjectPtr<UWorld> WeakOld = GetCurrentWorld();
	// Hooked although it must not run: a start raised by the travel would show up as an extra
	// journal entry.
	OnPreLoadMap([Journal = Journal](const FString&) { Journal->Add(TEXT("start")); });
	OnPostLoadMap([this, Journal = Journal](UWorld* World)
	              { Journal->Add(World == GetCurrentWorld() ? TEXT("end with the new world") : TEXT("end")); });

	ASSERT_TRUE(SeamlessTravel(Second));
	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("end with the new world")});
	EXPECT_TRUE(WeakOld.IsStale());

	FString Error;
	// Drops the entry of the travel that worked, so an empty journal below speaks for the failed
	// one. A failed LoadMap differs here, as it raises both notifications.
	Journal->Entries.Reset();
	EXPECT_FALSE(SeamlessTravel(TEXT("/Game/Maps/Tests/Nowhere"), &Error));
	EXPECT_TRUE(Error.Contains(TEXT("/Game/Maps/Tests/Nowhere"))) << Utf8(Error);
	EXPECT_TRUE(Journal->Entries.IsEmpty()) << "a travel that cannot start raises nothing";
}

TEST_F(MapLoad, ALoadAskedForWhileAMapLoadsIsRefused)
{
	const FString First = AddTestMap(TEXT("First"));
	const FString Second = AddTestMap(TEXT("Second"));
	OnPreLoadMap(
	    [this, Second, Journal = Journal](const FString& MapName)
	    {
		    FString Error;
		    // Asks for a second load on the same context while the first is still announcing its
		    // start.
		    const bool bNested = GEngine->LoadMap(*GetGameInstance()->GetWorldContext(), Second, Error);
		    Journal->Add(bNested ? TEXT("nested load ran") : Error);
	    });
	ASSERT_TRUE(LoadMap(First));
	// A single entry also shows that the refused load announced no start, since that would have
	// called this handler again.
	ASSERT_EQ(Journal->Entries.Num(), 1);
	EXPECT_TRUE(Journal->Entries[0].Contains(TEXT("while another map is loading"))) << Utf8(Journal->Entries[0]);
	// The refusal must not disturb the outer load, which still ends in the map it was asked for.
	EXPECT_EQ(GetCurrentWorld()->GetPackage(), FindPackage(*First));
}

TEST_F(MapLoad, ALoadAskedForFromTheEndNotificationIsRefusedAndEveryHandlerGetsTheLiveWorld)
{
	const FString First = AddTestMap(TEXT("First"));
	const FString Second = AddTestMap(TEXT("Second"));
	// The older handler runs after the newer one: it must still get the world the load made.
	OnPostLoadMap([Journal = Journal](UWorld* World)
	              { Journal->Add(World ? World->GetPackage()->GetName() : TEXT("none")); });
	OnPostLoadMap(
	    [this, Second, Journal = Journal](UWorld*)
	    {
		    FString Error;
		    const bool bNested = GEngine->LoadMap(*GetGameInstance()->GetWorldContext(), Second, Error);
		    Journal->Add(bNested ? TEXT("nested load ran") : Error);
	    });
	ASSERT_TRUE(LoadMap(First));
	// The newer handler writes first, so entry 0 is the refusal and entry 1 is the package name
	// seen by the older handler. Had the nested load run, the older handler would have been given
	// a world that was already replaced.
	ASSERT_EQ(Journal->Entries.Num(), 2);
	EXPECT_TRUE(Journal->Entries[0].Contains(TEXT("while another map is loading"))) << Utf8(Journal->Entries[0]);
	EXPECT_EQ(Journal->Entries[1], First);
	EXPECT_EQ(GetCurrentWorld()->GetPackage(), FindPackage(*First));
	// The refusal shows that the load still counts as running during its end notifications; once
	// LoadMap has returned, it must not.
	EXPECT_FALSE(GEngine->IsLoadingMap());
}

TEST_F(MapLoad, AStartHandlerThatEndsTheGameInstanceMakesTheLoadFailCleanly)
{
	const FString First = AddTestMap(TEXT("First"));
	// Shutting the instance down destroys the very context the load is working on. The engine has
	// to notice this after the notification and give up before using the context again.
	OnPreLoadMap([this](const FString&) { GetGameInstance()->Shutdown(); });
	OnPostLoadMap([Journal = Journal](UWorld* World) { Journal->Add(World ? TEXT("a world") : TEXT("no world")); });
	FString Error;
	// The context is passed by reference and is gone when the call returns, so nothing below may
	// use it.
	EXPECT_FALSE(GEngine->LoadMap(*GetGameInstance()->GetWorldContext(), First, Error));
	EXPECT_TRUE(Error.Contains(TEXT("world context was destroyed"))) << Utf8(Error);
	// The end is still announced, with a null world, so it pairs with the start as for a missing
	// map.
	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("no world")});
	EXPECT_FALSE(GEngine->IsLoadingMap());
}

TEST_F(MapLoad, TheWorldIsBuiltFromTheMapsLevelsAndActors)
{
	FMapAsset Map;
	// Names the game's class because DayTime, set on the next line, is one of its properties.
	Map.PersistentLevel.WorldSettingsClassPath = TEXT("/Script/Korvanthade.KorvanthadeWorldSettings");
	// Values are given as text under the property's name and read by the property's type, so
	// "Night" has to arrive as ELevelDaytime::Night.
	Map.PersistentLevel.WorldSettings = {{TEXT("DayTime"), TEXT("Night")}};
	// An entry holds a class path, a name and property values. Front covers a number and a class
	// reference; Back has no values and shows that a bare entry is enough.
	Map.PersistentLevel.Actors = {
	    {ProbeClass,
	     TEXT("Front"),
	     {{TEXT("Editable"), TEXT("5")}, {TEXT("ActorClass"), TEXT("/Script/Engine.Actor")}}},
	    {ProbeClass, TEXT("Back"), {}},
	};
	// Names no world-settings class, so that the configured default can be checked on this level.
	FLevelAsset Garden;
	Garden.Name = TEXT("Garden");
	Garden.Actors = {{ProbeClass, TEXT("Gnome"), {{TEXT("Editable"), TEXT("9")}}}};
	Map.SubLevels.Add(Garden);
	const FString MapName = AddTestMap(TEXT("Built"), Map);

	FLogCapture Log;
	ASSERT_TRUE(LoadMap(MapName));
	// The message is evaluated only when the check fails. At least one warning exists then, so
	// index 0 is in range.
	EXPECT_TRUE(Log.GetWarnings().IsEmpty()) << Utf8(Log.GetWarnings()[0]);
	UWorld* World = GetCurrentWorld();
	// The persistent level and Garden make two, with the persistent level first.
	ASSERT_EQ(World->GetLevels().Num(), 2);
	EXPECT_EQ(World->GetLevels()[0], World->PersistentLevel);
	ULevel* Persistent = World->PersistentLevel;
	ULevel* GardenLevel = World->GetLevels()[1];
	EXPECT_EQ(GardenLevel->GetName(), FString(TEXT("Garden")));
	// The links are checked from both ends: the level knows its world and its settings actor, and
	// that actor knows its level and is listed among the level's actors.
	for (ULevel* Level : World->GetLevels())
	{
		EXPECT_EQ(Level->OwningWorld, World);
		EXPECT_EQ(Level->GetWorld(), World);
		ASSERT_NE(Level->GetWorldSettings(), nullptr) << "every level has its world-settings actor";
		EXPECT_EQ(Level->GetWorldSettings()->GetLevel(), Level);
		EXPECT_TRUE(Level->Actors.Contains(Level->GetWorldSettings()));
	}
	const AKorvanthadeWorldSettings* Settings = Cast<AKorvanthadeWorldSettings>(World->GetWorldSettings());
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->DayTime, ELevelDaytime::Night);
	EXPECT_EQ(GardenLevel->GetWorldSettings()->GetClass(), GEngine->WorldSettingsClass)
	    << "a level that names no class gets the configured one";

	const AProbeActor* Front = FindProbe(Persistent, TEXT("Front"));
	// Looked up under the garden level, so finding it also proves that the actor went into its own
	// level and not the persistent one.
	const AProbeActor* Gnome = FindProbe(GardenLevel, TEXT("Gnome"));
	ASSERT_NE(Front, nullptr);
	ASSERT_NE(FindProbe(Persistent, TEXT("Back")), nullptr);
	ASSERT_NE(Gnome, nullptr);
	EXPECT_EQ(Front->Editable, 5);
	EXPECT_EQ(Front->ActorClass.Get(), AActor::StaticClass());
	EXPECT_EQ(Gnome->Editable, 9);
	EXPECT_EQ(Front->GetWorld(), World);
	EXPECT_EQ(Gnome->GetWorld(), World) << "a sub-level's actors live in the world it is streamed into";
	EXPECT_EQ(Gnome->GetLevel(), GardenLevel);
}

TEST_F(MapLoad, ALoadedWorldLivesWhileItsContextHoldsItAndItsActorsWithIt)
{
	FMapAsset Map;
	Map.PersistentLevel.Actors = {{ProbeClass, TEXT("Front"), {}}};
	ASSERT_TRUE(LoadMap(AddTestMap(TEXT("Kept"), Map)));
	// Held weakly, so the test does not keep the actor alive itself. If it survives the
	// collection, that is owed to the chain from context to world to level to actor.
	const TWeakObjectPtr<AProbeActor> Front = FindProbe(GetCurrentWorld()->PersistentLevel, TEXT("Front"));
	CollectGarbage();
	EXPECT_TRUE(Front.IsValid());
	ASSERT_TRUE(Front->Destroy());
	// Get(true) still returns an object marked as garbage. Plain Get would give null here, and the
	// check would then search for null instead of the destroyed actor.
	EXPECT_FALSE(GetCurrentWorld()->PersistentLevel->Actors.Contains(Front.Get(true)));
	CollectGarbage();
	EXPECT_TRUE(Front.IsStale()) << "a destroyed actor is collected";
}

/** Bad content in a map: the map still loads, the bad part is skipped and the engine says why. */
struct FBadContentCase
{
	// Also becomes the end of the googletest name, so it must be unique in the list and made of
	// letters, digits or underscores.
	const char* Name;
	/** Spoils a map whose persistent level has a probe "Front" with Editable=7. */
	void (*Spoil)(FMapAsset& Map);
	// Names the property or path at fault where it can, so a warning about something else does not
	// satisfy the case.
	const TCHAR* Warning;
	/** Whether the persistent level ends up with the configured world-settings class. */
	bool bConfiguredWorldSettings;
	// Googletest finds this by argument-dependent lookup; without it a failing case would be
	// printed as raw bytes.
	friend void PrintTo(const FBadContentCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// Building on MapLoad gives every case the plain game instance started in SetUp.
class MapLoadBadContent : public MapLoad, public testing::WithParamInterface<FBadContentCase>
{
};

TEST_P(MapLoadBadContent, IsSkippedWithAWarningAndTheMapStillLoads)
{
	FMapAsset Map;
	// Chosen to differ from the class the project configures, so the last check can tell a level
	// that kept its own class from one that fell back.
	Map.PersistentLevel.WorldSettingsClassPath = TEXT("/Script/Engine.WorldSettings");
	Map.PersistentLevel.Actors = {{ProbeClass, TEXT("Front"), {{TEXT("Editable"), TEXT("7")}}}};
	// Runs before the map is registered, because the registry is handed the map as it stands at
	// that moment.
	GetParam().Spoil(Map);
	const FString MapName = AddTestMap(TEXT("Spoilt"), Map);

	FLogCapture Log;
	FString Error;
	// Bad content must not fail the load; if it does, the engine's own error text is printed.
	ASSERT_TRUE(LoadMap(MapName, &Error)) << Utf8(Error);
	EXPECT_TRUE(Log.HasWarning(GetParam().Warning)) << testing::PrintToString(Log.GetWarnings());
	UWorld* World = GetCurrentWorld();
	const AProbeActor* Front = FindProbe(World->PersistentLevel, TEXT("Front"));
	ASSERT_NE(Front, nullptr);
	EXPECT_EQ(Front->Editable, 7) << "the good values of the level still apply";
	ASSERT_NE(World->GetWorldSettings(), nullptr);
	// The two cases that spoil the class path must end with the configured class. The others keep
	// the AWorldSettings named above.
	EXPECT_EQ(World->GetWorldSettings()->GetClass(),
	          GetParam().bConfiguredWorldSettings ? GEngine->WorldSettingsClass : AWorldSettings::StaticClass());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapLoadBadContent,
    testing::Values(
        FBadContentCase{"UnknownProperty",
                        [](FMapAsset& Map) {
	                        // Goes to the level's settings actor, while the property cases after
	                        // it go to the probe.
	                        Map.PersistentLevel.WorldSettings.Add({TEXT("Nope"), TEXT("1")});
                        },
                        TEXT("has no property Nope"), false},
        FBadContentCase{"PropertyOnlyVisibleInTheEditor",
                        [](FMapAsset& Map) {
	                        // The property exists on the probe and the value would read as a
	                        // number, so the refusal has to come from how the property is exposed.
	                        Map.PersistentLevel.Actors[0].Properties.Add({TEXT("VisibleOnly"), TEXT("3")});
                        },
                        TEXT("VisibleOnly of Front cannot be set on a level's actor"), false},
        FBadContentCase{"PropertyEditableOnDefaultsOnly",
                        [](FMapAsset& Map) {
	                        Map.PersistentLevel.Actors[0].Properties.Add({TEXT("DefaultsOnly"), TEXT("3")});
                        },
                        TEXT("DefaultsOnly of Front cannot be set on a level's actor"), false},
        FBadContentCase{"ValueThatDoesNotRead",
                        [](FMapAsset& Map) {
	                        // Comes after the good Editable=7 in the list. The check for 7
	                        // therefore shows that text which cannot be read leaves the earlier
	                        // value alone instead of resetting it to 0.
	                        Map.PersistentLevel.Actors[0].Properties.Add({TEXT("Editable"), TEXT("many")});
                        },
                        TEXT("'many' is no value of Editable"), false},
        FBadContentCase{
            "ReferenceToNothing",
            [](FMapAsset& Map) {
	            // The path is well formed but leads to no object, which must be reported and not
	            // quietly stored as null.
	            Map.PersistentLevel.Actors[0].Properties.Add({TEXT("Sound"), TEXT("/Game/Nothing.Nothing")});
            },
            TEXT("is no value of Sound"), false},
        FBadContentCase{
            "ClassReferenceOfTheWrongKind",
            [](FMapAsset& Map) {
	            // This class does exist, so loading it succeeds; what has to be caught is that it
	            // is not a kind of Actor.
	            Map.PersistentLevel.Actors[0].Properties.Add({TEXT("ActorClass"), TEXT("/Script/Engine.SoundWave")});
            },
            TEXT("ActorClass of Front names no Actor class"), false},
        FBadContentCase{"ActorClassThatDoesNotExist",
                        [](FMapAsset& Map) {
	                        // Adds a second entry beside Front, so the test also sees that one bad
	                        // actor does not stop the others from being spawned.
	                        Map.PersistentLevel.Actors.Add({TEXT("/Game/Nothing.Nothing_C"), NAME_None, {}});
                        },
                        TEXT("'/Game/Nothing.Nothing_C' is no placeable actor class"), false},
        FBadContentCase{"ActorClassThatIsNotPlaceable",
                        [](FMapAsset& Map) {
	                        // This is a concrete actor class, so the refusal must rest on its not
	                        // being placeable.
	                        Map.PersistentLevel.Actors.Add({TEXT("/Script/Engine.WorldSettings"), NAME_None, {}});
                        },
                        TEXT("'/Script/Engine.WorldSettings' is no placeable actor class"), false},
        FBadContentCase{"ActorClassThatIsAbstract",
                        [](FMapAsset& Map) {
	                        Map.PersistentLevel.Actors.Add({TEXT("/Script/Engine.SoundBase"), NAME_None, {}});
                        },
                        TEXT("'/Script/Engine.SoundBase' is no placeable actor class"), false},
        FBadContentCase{"WorldSettingsClassThatIsAnotherActor",
                        [](FMapAsset& Map)
                        { Map.PersistentLevel.WorldSettingsClassPath = TEXT("/Script/Engine.Actor"); },
                        TEXT("world-settings class '/Script/Engine.Actor' is no concrete world-settings class"), true},
        FBadContentCase{"WorldSettingsClassThatDoesNotExist",
                        [](FMapAsset& Map)
                        { Map.PersistentLevel.WorldSettingsClassPath = TEXT("/Game/Nothing.Nothing_C"); },
                        TEXT("'/Game/Nothing.Nothing_C' is no concrete world-settings class"), true}),
    [](const testing::TestParamInfo<FBadContentCase>& Info) { return std::string(Info.param.Name); });
} // namespace
