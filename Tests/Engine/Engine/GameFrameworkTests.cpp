// The engine object, the game instance, worlds, levels and actors, as the engine's start-up and
// content use them.

#include "Blueprint/BlueprintClassBuilder.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "GameFramework/WorldSettings.h"
#include "LogCapture.h"
#include "Misc/ConfigCacheIni.h"
#include "Printers.h"
#include "Reflection/ProbeActor.h"
#include "Sound/SoundWave.h"
#include "TestJournal.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "framework/GameInstanceWithLoadingScreen.h"
#include "framework/KorvanthadeWorldSettings.h"

#include <gtest/gtest.h>

namespace
{
// Tests how the engine picks its configured classes, starts and shuts down game instances, tells
// objects their world and refuses bad spawns. Tests of a setting write it with OverrideConfig,
// then ask the engine again while a log capture made just before shows whether a fallback was
// reported. Blueprint classes come from AddContentClass, which registers a package and returns a
// path, so such a class comes into being when something loads that path.
const TCHAR* const MapsSettings = TEXT("/Script/EngineSettings.GameMapsSettings");

/** A class setting, and what the engine makes of it. */
struct FClassSettingCase
{
	// Printed with a failure, because all the cases of a table run inside one test.
	const char* Name;
	// The text written to the config. Where Expected is null it is also the path name the
	// resulting class must have.
	FString Setting;
	/** The class the engine takes; null: the content class the setting names. */
	UClass* Expected;
	// An empty setting gives the default class in silence, while one that cannot be used must be
	// reported.
	bool bWarns;
};

// Compares the warning in both directions, so an unexpected warning fails as surely as a missing
// one. The capture must have been made before the engine call under test. A failed ASSERT leaves
// this helper alone, so the caller's loop goes on with its next case.
void ExpectClassFromSetting(const FClassSettingCase& Case, const UClass* Class, const FLogCapture& Log,
                            const TCHAR* Warning)
{
	ASSERT_NE(Class, nullptr) << Case.Name;
	if (Case.Expected)
	{
		EXPECT_EQ(Class, Case.Expected) << Case.Name;
	}
	else
	{
		EXPECT_EQ(Class->GetPathName(), Case.Setting) << Case.Name;
	}
	EXPECT_EQ(Log.HasWarning(Warning), Case.bWarns) << Case.Name;
}

// Adds Blueprint classes made on demand, and a journal their events can write to.
class GameFramework : public FEngineTest
{
protected:
	/** A Blueprint class of content's, registered as a package; returns its class path. */
	FString AddContentClass(UClass* Parent, bool bAbstract = false, TFunction<void(FBlueprintClassBuilder&)> Extra = {})
	{
		const FString Name = UniqueName(TEXT("BP_Content"));
		const FString Package = TEXT("/Game/Tests/") + Name;
		// The factory runs when the class path is loaded, long after this method has returned, so
		// it captures copies of the parent, name, flag and callback.
		AddPackage(Package,
		           [=](UPackage* InPackage)
		           {
			           FBlueprintClassBuilder Builder(Parent, Name + TEXT("_C"), InPackage->GetName());
			           Builder.SetAbstract(bAbstract);
			           // Extra is empty by default, and an unset TFunction must not be called.
			           if (Extra)
			           {
				           Extra(Builder);
			           }
			           Builder.Build();
		           });
		// For a Name of BP_Content1 this gives /Game/Tests/BP_Content1.BP_Content1_C. The _C
		// ending has to match the name handed to the builder above, or the load finds no class.
		return Package + TEXT(".") + Name + TEXT("_C");
	}

	// Event handlers capture a copy of this reference, so they need no pointer to the fixture.
	FTestJournalRef Journal = MakeJournal();
};

TEST_F(GameFramework, StartUpLeavesTheEngineWithTheConfiguredClasses)
{
	UGameEngine* Engine = Cast<UGameEngine>(GEngine);
	ASSERT_NE(Engine, nullptr);
	EXPECT_TRUE(Engine->IsRooted());
	EXPECT_EQ(Engine->WorldSettingsClass, AKorvanthadeWorldSettings::StaticClass())
	    << "the project's WorldSettingsClassName";
	ASSERT_NE(Engine->GameInstance, nullptr);
	EXPECT_EQ(Engine->GameInstance->GetClass(), UGameInstanceWithLoadingScreen::StaticClass())
	    << "the GameInstanceClass the suites configure";
	// The engine's lookup and the instance's own accessor must lead to the same context object.
	EXPECT_EQ(Engine->GetWorldContextFromGameInstance(Engine->GameInstance), Engine->GameInstance->GetWorldContext());
	EXPECT_NE(Engine->GameInstance->GetWorld(), nullptr) << "the first, empty world";
}

TEST_F(GameFramework, TheGameInstanceClassComesFromTheSettingsOrFallsBackWithAWarning)
{
	// Neither class exists yet. The engine loads the first through the setting, and the table of
	// unusable classes loads the second.
	const FString ContentClass = AddContentClass(UGameInstance::StaticClass());
	const FString AbstractClass = AddContentClass(UGameInstance::StaticClass(), true);
	// The content class has no class pointer to expect, since it is not made until the setting is
	// resolved; its path is compared instead. The last three cases are a path to nothing, a class
	// of the wrong kind and text that is no path.
	const FClassSettingCase Cases[] = {
	    {"Empty", FString(), UGameInstance::StaticClass(), false},
	    {"TheEnginesClass", TEXT("/Script/Engine.GameInstance"), UGameInstance::StaticClass(), false},
	    {"TheGamesNativeClass", TEXT("/Script/Korvanthade.GameInstanceWithLoadingScreen"),
	     UGameInstanceWithLoadingScreen::StaticClass(), false},
	    {"AContentClass", ContentClass, nullptr, false},
	    {"NothingThere", TEXT("/Game/Nothing.Nothing_C"), UGameInstance::StaticClass(), true},
	    {"NoGameInstanceClass", TEXT("/Script/Engine.Actor"), UGameInstance::StaticClass(), true},
	    {"NotAPath", TEXT("not a class"), UGameInstance::StaticClass(), true},
	};
	for (const auto& Case : Cases)
	{
		OverrideConfig(MapsSettings, TEXT("GameInstanceClass"), Case.Setting, GEngineIni);
		// Made anew for each case, so a warning from one case cannot satisfy the next.
		FLogCapture Log;
		// The engine call is an argument, so it has finished, and its warning is in Log, before
		// the helper looks at the capture.
		ExpectClassFromSetting(Case, FEngineTestEnvironment::GetGameEngine()->GetGameInstanceClass(), Log,
		                       TEXT("falling back to GameInstance"));
	}

	// A class that loads but cannot be made is caught when the instance is made.
	const struct
	{
		const char* Name;
		UClass* Class;
	} Unusable[] = {
	    {"None", nullptr},
	    {"Abstract", StaticLoadClass(UGameInstance::StaticClass(), *AbstractClass)},
	    {"NoGameInstanceClass", AActor::StaticClass()},
	};
	// These classes skip the setting and go straight to the start. Each must be replaced by
	// UGameInstance, so that the game still gets an instance.
	for (const auto& Case : Unusable)
	{
		FLogCapture Log;
		UGameInstance* Instance = StartGameInstance(Case.Class);
		ASSERT_NE(Instance, nullptr) << Case.Name;
		EXPECT_EQ(Instance->GetClass(), UGameInstance::StaticClass()) << Case.Name;
		EXPECT_TRUE(Log.HasWarning(TEXT("is no concrete game-instance class"))) << Case.Name;
	}
}

TEST_F(GameFramework, TheWorldSettingsClassComesFromTheSettingsOrFallsBackWithAWarning)
{
	const FString ContentClass = AddContentClass(AKorvanthadeWorldSettings::StaticClass());
	const FString AbstractClass = AddContentClass(AWorldSettings::StaticClass(), true);
	// An abstract class is already refused when this setting is resolved, whereas for game
	// instances that is caught when the instance is made.
	const FClassSettingCase Cases[] = {
	    {"Empty", FString(), AWorldSettings::StaticClass(), false},
	    {"TheGamesClass", TEXT("/Script/Korvanthade.KorvanthadeWorldSettings"),
	     AKorvanthadeWorldSettings::StaticClass(), false},
	    {"AContentClass", ContentClass, nullptr, false},
	    {"Abstract", AbstractClass, AWorldSettings::StaticClass(), true},
	    {"NothingThere", TEXT("/Game/Nothing.Nothing_C"), AWorldSettings::StaticClass(), true},
	    {"AnotherActor", TEXT("/Script/Engine.Actor"), AWorldSettings::StaticClass(), true},
	};
	for (const auto& Case : Cases)
	{
		OverrideConfig(TEXT("/Script/Engine.Engine"), TEXT("WorldSettingsClassName"), Case.Setting, GEngineIni);
		FLogCapture Log;
		// WorldSettingsClass keeps the result of the last lookup, so the new setting has no effect
		// until the references are initialised again.
		GEngine->InitializeObjectReferences();
		ExpectClassFromSetting(Case, GEngine->WorldSettingsClass, Log, TEXT("names no concrete world-settings class"));
		// A level that names no class of its own gets the configured one.
		UWorld* World = UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Tests")), NAME_None, nullptr);
		EXPECT_EQ(World->GetWorldSettings()->GetClass(), GEngine->WorldSettingsClass) << Case.Name;
		// Every pass creates its world in the same package, so this one is torn down before the
		// next is made.
		World->DestroyWorld();
	}
}

TEST_F(GameFramework, InitializeStandaloneGivesTheInstanceAContextAndAFirstWorldThenRunsInit)
{
	struct FSeen
	{
		// Starts at a value no count can have, so an event that never ran cannot pass the check by
		// chance.
		int32 Contexts = -1;
		bool bHadWorld = false;
	};
	// Shared with the event handler, which belongs to the class and may outlive this test body.
	const TSharedRef<FSeen> AtReceiveInit = MakeShared<FSeen>();
	UClass* Class = StaticLoadClass(
	    UGameInstance::StaticClass(),
	    *AddContentClass(UGameInstance::StaticClass(), false,
	                     [Journal = Journal, AtReceiveInit](FBlueprintClassBuilder& Builder)
	                     {
		                     Builder.ImplementEvent(TEXT("ReceiveInit"),
		                                            [Journal, AtReceiveInit](UObject* Self, FBlueprintFrame&)
		                                            {
			                                            Journal->Add(TEXT("ReceiveInit"));
			                                            // Sampled inside the event. Looking after the
			                                            // instance is made could not tell whether the
			                                            // context and world came before Init or after it.
			                                            AtReceiveInit->Contexts = GEngine->GetNumWorldContexts();
			                                            AtReceiveInit->bHadWorld = Self->GetWorld() != nullptr;
		                                            });
	                     }));
	ASSERT_NE(Class, nullptr);
	// The suite's own game instance has a context too, so the counts are compared with this
	// starting value and not with fixed numbers.
	const int32 ContextsBefore = GEngine->GetNumWorldContexts();
	UGameInstance* Instance = MakeExtraGameInstance(Class);

	EXPECT_EQ(Journal->Entries, TArray<FString>{TEXT("ReceiveInit")}) << "Init raised content's ReceiveInit once";
	EXPECT_EQ(AtReceiveInit->Contexts, ContextsBefore + 1);
	EXPECT_TRUE(AtReceiveInit->bHadWorld) << "the world exists before Init runs";
	// Context and instance must refer to each other, and the world reached through either one must
	// be the same.
	FWorldContext* Context = Instance->GetWorldContext();
	ASSERT_NE(Context, nullptr);
	EXPECT_EQ(Context->OwningGameInstance, Instance);
	UWorld* World = Instance->GetWorld();
	ASSERT_NE(World, nullptr);
	EXPECT_EQ(World, Context->World());
	EXPECT_EQ(World->GetGameInstance(), Instance);
	EXPECT_EQ(World->GetPackage(), FindPackage(TEXT("/Temp/Untitled")));
	ASSERT_NE(World->GetWorldSettings(), nullptr);
	EXPECT_EQ(World->GetWorldSettings()->GetClass(), GEngine->WorldSettingsClass);

	Instance->Shutdown();
	EXPECT_EQ(Instance->GetWorld(), nullptr);
	EXPECT_EQ(Instance->GetWorldContext(), nullptr);
	EXPECT_EQ(GEngine->GetNumWorldContexts(), ContextsBefore);
	// Shutdown marks the world as garbage but does not free it at once, and no collection is asked
	// for in between, so the raw pointer can still be read here.
	EXPECT_TRUE(World->IsGarbage());
	Instance->Shutdown();
	EXPECT_EQ(GEngine->GetNumWorldContexts(), ContextsBefore) << "a second shut-down changes nothing";
}

TEST_F(GameFramework, StartingTheGameInstanceLoadsTheEntryMapWhenOneIsSet)
{
	// The map is registered from the beginning but not yet named in the settings, so the first
	// start shows that registering alone does not make it the entry map.
	const FString Entry = TEXT("/Game/Maps/Tests/") + UniqueName(TEXT("Entry"));
	AddMap(Entry, FMapAsset());
	UGameInstance* Instance = StartGameInstance(UGameInstance::StaticClass());
	UWorld* FirstWorld = Instance->GetWorld();

	// This is the instance's own method, which looks for the entry map. The fixture's helper of
	// the same name, used above, is what supplied the instance.
	Instance->StartGameInstance();
	EXPECT_EQ(Instance->GetWorld(), FirstWorld) << "no entry map set: the first world stays";

	OverrideConfig(MapsSettings, TEXT("GameDefaultMap"), Entry, GEngineIni);
	Instance->StartGameInstance();
	ASSERT_NE(Instance->GetWorld(), nullptr);
	// A loaded map's world lives in the package named after the map, so the package tells which
	// map is running.
	EXPECT_EQ(Instance->GetWorld()->GetPackage(), FindPackage(*Entry));

	UWorld* EntryWorld = Instance->GetWorld();
	// Names a map that was never registered, so the start has an entry map to try and must cope
	// with the failure.
	OverrideConfig(MapsSettings, TEXT("GameDefaultMap"), TEXT("/Game/Maps/Tests/Nowhere"), GEngineIni);
	FLogCapture Log;
	Instance->StartGameInstance();
	EXPECT_TRUE(Log.HasWarning(TEXT("The entry map could not be loaded"))) << testing::PrintToString(Log.GetWarnings());
	EXPECT_EQ(Instance->GetWorld(), EntryWorld) << "the game goes on in the world it has";
}

TEST_F(GameFramework, ObjectsFindTheirWorldThroughTheirOuters)
{
	UGameInstance* Instance = GetGameInstance();
	UWorld* World = Instance->GetWorld();
	ASSERT_NE(World, nullptr);
	AProbeActor* Probe = World->SpawnActor<AProbeActor>();
	ASSERT_NE(Probe, nullptr);
	ULevel* Streamed = World->AddStreamedLevel(TEXT("Attic"));
	AProbeActor* Upstairs = World->SpawnActor<AProbeActor>(AProbeActor::StaticClass(), Streamed);
	ASSERT_NE(Upstairs, nullptr);
	// The world is several outers away from here: the object sits in the actor, the actor in its
	// level and the level in the world.
	UObject* Inner = NewObject<UObject>(Probe, UObject::StaticClass());

	// The rows that expect null are an object in no world, class defaults, which belong to no
	// world even when their class is an actor or a world, and a game instance that was never given
	// a context.
	const struct
	{
		const char* Name;
		const UObject* Object;
		UWorld* Expected;
	} Cases[] = {
	    {"GameInstance", Instance, World},
	    {"World", World, World},
	    {"PersistentLevel", World->PersistentLevel, World},
	    {"Actor", Probe, World},
	    {"ActorOfAStreamedLevel", Upstairs, World},
	    {"StreamedLevel", Streamed, World},
	    {"ObjectInsideAnActor", Inner, World},
	    {"ObjectOutsideAnyWorld", NewObject<UObject>(), nullptr},
	    {"ClassDefaultOfAnActor", AProbeActor::StaticClass()->GetDefaultObject(), nullptr},
	    {"ClassDefaultOfAWorld", UWorld::StaticClass()->GetDefaultObject(), nullptr},
	    {"GameInstanceWithoutContext", NewObject<UGameInstance>(), nullptr},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Case.Object->GetWorld(), Case.Expected) << Case.Name;
	}
	EXPECT_EQ(Upstairs->GetLevel(), Streamed);
	EXPECT_EQ(World->GetWorldSettings(), World->PersistentLevel->GetWorldSettings())
	    << "the world's settings are its persistent level's";
	// Each level has a settings actor of its own, so the streamed level must not hand out the
	// persistent level's.
	EXPECT_NE(Streamed->GetWorldSettings(), World->GetWorldSettings());
}

TEST_F(GameFramework, SpawningRefusesWhatCannotBeAnActorOfThisWorld)
{
	UWorld* World = GetGameInstance()->GetWorld();
	UWorld* Other = UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Tests")), NAME_None, nullptr);
	UWorld* Ending = UWorld::CreateWorld(CreatePackage(TEXT("/Temp/Tests")), NAME_None, nullptr);
	// Torn down but not yet collected, so it can still be asked to spawn and has to refuse.
	Ending->DestroyWorld();
	// The last row uses a world made by plain NewObject. It never went through CreateWorld, so it
	// has no persistent level to put an actor in.
	const struct
	{
		const char* Name;
		UWorld* World;
		UClass* Class;
		// Null asks for no particular level; a level that is given has to belong to the world that
		// spawns.
		ULevel* Level;
	} Cases[] = {
	    {"NoClass", World, nullptr, nullptr},
	    {"NotAnActorClass", World, USoundWave::StaticClass(), nullptr},
	    {"AbstractClass", World, USoundBase::StaticClass(), nullptr},
	    {"LevelOfAnotherWorld", World, AProbeActor::StaticClass(), Other->PersistentLevel},
	    {"WorldBeingTornDown", Ending, AProbeActor::StaticClass(), nullptr},
	    {"WorldWithoutLevel", NewObject<UWorld>(), AProbeActor::StaticClass(), nullptr},
	};
	for (const auto& Case : Cases)
	{
		FLogCapture Log;
		EXPECT_EQ(Case.World->SpawnActor(Case.Class, Case.Level), nullptr) << Case.Name;
		// Refusing is not enough: the log must also name SpawnActor, so that content authors can
		// find the cause.
		EXPECT_TRUE(Log.HasWarning(TEXT("SpawnActor"))) << Case.Name;
	}
	// Takes the name first, so the second spawn meets a clash. It must still succeed, under
	// another name.
	AActor* Named = World->SpawnActor(AProbeActor::StaticClass(), nullptr, TEXT("Twin"));
	AActor* Twin = World->SpawnActor(AProbeActor::StaticClass(), nullptr, TEXT("Twin"));
	ASSERT_NE(Named, nullptr);
	ASSERT_NE(Twin, nullptr);
	EXPECT_NE(Named->GetFName(), Twin->GetFName()) << "a taken name is replaced by a unique one";
	EXPECT_FALSE(Other->DestroyActor(Named)) << "a world destroys only its own actors";
	EXPECT_TRUE(IsValid(Named));
	// Kept until the end because the table needs its level and the DestroyActor check needs it as
	// a running world.
	Other->DestroyWorld();
}
} // namespace
