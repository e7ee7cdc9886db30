// The game's world settings as content reaches them: through levels loaded by the engine's map load,
// Blueprint subclasses made at run time, Blueprint calls by name and property access by name.

#include "Blueprint/BlueprintAccess.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "EngineTestFixture.h"
#include "FrameworkContent.h"
#include "GameFramework/WorldSettings.h"
#include "Printers.h"
#include "Reflection/ProbeActor.h"
#include "Sound/SoundBase.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "framework/KorvanthadeWorldSettings.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
// Pins down the level settings class from its native declaration to content's use of it: reflected
// layout and flags, default values, and what the lookup returns for different context objects. The
// lookup tests load an in-memory map and usually take the probe actor placed in it as the context,
// then compare the answer with the settings the world itself reports. LookUpAsContent repeats the
// lookup by name, so the Blueprint route is held to the same answer as the native one. A map load
// replaces the current world, so pointers into the earlier world must not be used after it.
static_assert(std::is_same_v<std::underlying_type_t<ELevelDaytime>, uint8>);
static_assert(sizeof(ELevelDaytime) == 1);
// A soft pointer would have a different type and stop the build here. The music test further down
// depends on the hard reference bringing the sound in with its level.
static_assert(std::is_same_v<decltype(AKorvanthadeWorldSettings::LevelMusic), USoundBase*>,
              "a hard reference: a plain object pointer");
// The address of a static member function is a plain function pointer, so this compiles only while
// the lookup stays static and takes a non-const UObject*.
static_assert(std::is_same_v<decltype(&AKorvanthadeWorldSettings::GetKorvanthadeGameWorldSettings),
                             AKorvanthadeWorldSettings* (*)(UObject*)>);

/** GetKorvanthadeGameWorldSettings as content calls it: by name, on the class, with the context object. */
AKorvanthadeWorldSettings* LookUpAsContent(UObject* WorldContextObject)
{
	FBlueprintCall Call(AKorvanthadeWorldSettings::StaticClass(), TEXT("GetKorvanthadeGameWorldSettings"));
	Call.Arg(WorldContextObject);
	// EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
	// function that returns one.
	EXPECT_TRUE(Call.Invoke()) << Utf8(Call.GetError());
	// Null is also a legitimate answer of the lookup. A call that failed is still told apart from
	// it, as the check above has already recorded the failure.
	return Call.IsValid() ? Call.GetReturnValue<AKorvanthadeWorldSettings*>() : nullptr;
}

class WorldSettings : public FEngineTest
{
protected:
	// A fresh name per call lets one test load several maps without registering the same one
	// twice; LookUpTable loads six.
	FString NewMapName(const TCHAR* Base) { return TEXT("/Game/Maps/Tests/") + UniqueName(Base); }

	/** A Blueprint world-settings class of content's, derived from Parent; returns its class path. */
	FString AddWorldSettingsClass(UClass* Parent)
	{
		const FString Name = UniqueName(TEXT("BP_WorldSettings"));
		const FString Package = TEXT("/Game/Tests/") + Name;
		FrameworkContent::MakeWorldSettingsClass(Name + TEXT("_C"), Package, Parent);
		// The class path repeats the name after the dot: for a unique name X it is
		// "/Game/Tests/X.X_C".
		return Package + TEXT(".") + Name + TEXT("_C");
	}

	/** Loads a map whose persistent level has world settings of ClassPath (empty: the configured class). */
	UWorld* LoadLevelWithSettings(const FString& ClassPath, const TArray<FSavedPropertyValue>& Values = {})
	{
		FMapAsset Map;
		Map.PersistentLevel.WorldSettingsClassPath = ClassPath;
		Map.PersistentLevel.WorldSettings = Values;
		// The probe gives tests an object that lives inside the level, to be used as the context
		// of a lookup. FindProbe fetches it again after the load.
		Map.PersistentLevel.Actors.Add(FActorAsset{TEXT("/Script/KorvanthadeTests.ProbeActor"), TEXT("Probe"), {}});
		const FString MapName = NewMapName(TEXT("Settings"));
		AddMap(MapName, Map);
		FString Error;
		// A failed load is recorded but does not stop the helper, which then returns whatever
		// world is current.
		EXPECT_TRUE(LoadMap(MapName, &Error)) << Utf8(Error);
		return GetCurrentWorld();
	}

	static AProbeActor* FindProbe(ULevel* Level)
	{
		// Cast gives null for actors of other classes, so they are passed over. The first probe
		// wins, and a level without one yields null.
		for (AActor* Actor : Level->Actors)
		{
			if (AProbeActor* Probe = Cast<AProbeActor>(Actor))
			{
				return Probe;
			}
		}
		return nullptr;
	}
};

TEST_F(WorldSettings, TheEnumListsItsThreeTimesOfDayInOrder)
{
	UEnum* Enum = StaticEnum<ELevelDaytime>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_EQ(Enum->GetName(), FString(TEXT("ELevelDaytime")));
	EXPECT_EQ(Enum->CppType, FString(TEXT("ELevelDaytime")));
	EXPECT_EQ(Enum->GetOuter(), FindPackage(TEXT("/Script/Korvanthade")));
	EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);
	EXPECT_FALSE(Enum->bIsBitFlags);
	// Each row ties the reflected name, the reflected value and the native enumerator together, so
	// a reordering on either side breaks a row.
	const struct
	{
		const TCHAR* Name;
		int64 Value;
		ELevelDaytime Native;
	} Entries[] = {
	    {TEXT("ELevelDaytime::Day"), 0, ELevelDaytime::Day},
	    {TEXT("ELevelDaytime::Sunset"), 1, ELevelDaytime::Sunset},
	    {TEXT("ELevelDaytime::Night"), 2, ELevelDaytime::Night},
	};
	// The count is 3 + 1 = 4, since the appended maximum is an entry too. The loop stops at index
	// 2 and leaves entry 3 to the check after it.
	ASSERT_EQ(Enum->NumEnums(), 4) << "three enumerators and the maximum the engine appends";
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Enum->GetNameByIndex(Index), FName(Entries[Index].Name));
		EXPECT_EQ(Enum->GetNameByIndex(Index).ToString(), FString(Entries[Index].Name)) << "spelled as declared";
		EXPECT_EQ(Enum->GetValueByIndex(Index), Entries[Index].Value);
		EXPECT_EQ(static_cast<int64>(Entries[Index].Native), Entries[Index].Value);
	}
	EXPECT_EQ(Enum->GetValueByIndex(3), 3) << "the engine's maximum entry, one above the largest value";
}

TEST_F(WorldSettings, TheClassIsAConfigClassWithTwoPropertiesAndOneFunction)
{
	UClass* Class = AKorvanthadeWorldSettings::StaticClass();
	EXPECT_EQ(Class->GetName(), FString(TEXT("KorvanthadeWorldSettings")));
	EXPECT_EQ(Class->GetOuter(), FindPackage(TEXT("/Script/Korvanthade")));
	EXPECT_EQ(Class->GetSuperClass(), AWorldSettings::StaticClass());
	EXPECT_EQ(Class->ClassConfigName, FName(TEXT("game")));
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_Config));
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_NotPlaceable)) << "not placeable, like its base";
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_RequiredAPI)) << "exported from the module";
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract));

	// The properties are then read by index, so their order of declaration matters, and the count
	// has to be asserted before indexing.
	const TArray<FProperty*>& Properties = Class->GetChildProperties();
	ASSERT_EQ(Properties.Num(), 2);
	const FEnumProperty* DayTime = CastField<FEnumProperty>(Properties[0]);
	ASSERT_NE(DayTime, nullptr);
	EXPECT_EQ(DayTime->GetName(), FString(TEXT("DayTime")));
	EXPECT_EQ(DayTime->GetEnum(), StaticEnum<ELevelDaytime>());
	EXPECT_EQ(DayTime->GetElementSize(), 1) << "a DayTime value occupies one byte";
	// The flags are compared as a whole, so an added specifier fails as surely as a missing one.
	// CPF_BlueprintReadOnly is what makes content's write to DayTime fail in the last test;
	// LevelMusic has no such flag.
	EXPECT_EQ(DayTime->GetPropertyFlags(),
	          CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_NativeAccessSpecifierPublic);
	const FObjectProperty* LevelMusic = CastField<FObjectProperty>(Properties[1]);
	ASSERT_NE(LevelMusic, nullptr);
	// A class property is a kind of object property, so the cast above would accept one as well.
	// This check rules that out.
	EXPECT_EQ(CastField<FClassProperty>(Properties[1]), nullptr);
	EXPECT_EQ(LevelMusic->GetName(), FString(TEXT("LevelMusic")));
	EXPECT_EQ(LevelMusic->PropertyClass, USoundBase::StaticClass());
	EXPECT_EQ(LevelMusic->GetPropertyFlags(), CPF_Edit | CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic)
	    << "not transient, not replicated, not from the configuration: saved with each level";

	const TArray<UFunction*> Functions = Class->GetOwnFunctions();
	ASSERT_EQ(Functions.Num(), 1) << "the only function the class reflects";
	const UFunction* LookUp = Functions[0];
	EXPECT_EQ(LookUp->GetName(), FString(TEXT("GetKorvanthadeGameWorldSettings")));
	EXPECT_EQ(LookUp->FunctionFlags,
	          FUNC_Static | FUNC_Public | FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Native | FUNC_Final);
	EXPECT_EQ(LookUp->Func, Class->FindNativeFunction(LookUp->GetFName())) << "its call thunk is the entry point";
	EXPECT_NE(LookUp->Func, nullptr);
	// The return value is listed among the parameters, after the arguments: one argument and one
	// result make two entries.
	const TArray<FProperty*>& Parameters = LookUp->GetChildProperties();
	ASSERT_EQ(Parameters.Num(), 2);
	const FObjectProperty* Context = CastField<FObjectProperty>(Parameters[0]);
	ASSERT_NE(Context, nullptr);
	EXPECT_EQ(Context->GetName(), FString(TEXT("WorldContextObject")));
	EXPECT_EQ(Context->PropertyClass, UObject::StaticClass());
	EXPECT_EQ(Context->GetPropertyFlags(), CPF_Parm) << "a plain, non-const reference";
	const FObjectProperty* Result = CastField<FObjectProperty>(Parameters[1]);
	ASSERT_NE(Result, nullptr);
	EXPECT_EQ(Result->GetName(), FString(TEXT("ReturnValue")));
	EXPECT_EQ(Result->PropertyClass, AKorvanthadeWorldSettings::StaticClass());
	EXPECT_EQ(Result->GetPropertyFlags(), CPF_Parm | CPF_OutParm | CPF_ReturnParm);
	EXPECT_EQ(LookUp->GetReturnProperty(), Result);
}

TEST_F(WorldSettings, NewInstancesAndUntouchedLevelsReadDayAndNoMusic)
{
	// Three origins are compared: the class's default object, settings loaded with a level that
	// saved no values, and an actor spawned at run time.
	const AKorvanthadeWorldSettings* Default =
	    AKorvanthadeWorldSettings::StaticClass()->GetDefaultObject<AKorvanthadeWorldSettings>();
	// The empty class path leaves the choice of class to the project's configuration.
	UWorld* World = LoadLevelWithSettings(FString());
	const AKorvanthadeWorldSettings* Saved = Cast<AKorvanthadeWorldSettings>(World->GetWorldSettings());
	ASSERT_NE(Saved, nullptr) << "the project configures the game's class for levels that name none";
	const AKorvanthadeWorldSettings* Spawned =
	    World->SpawnActor<AKorvanthadeWorldSettings>(AKorvanthadeWorldSettings::StaticClass());
	ASSERT_NE(Spawned, nullptr);
	for (const AKorvanthadeWorldSettings* Settings : {Default, Saved, Spawned})
	{
		EXPECT_EQ(Settings->DayTime, ELevelDaytime::Day) << Utf8(Settings->GetName());
		EXPECT_EQ(Settings->LevelMusic, nullptr) << Utf8(Settings->GetName());
	}
}

TEST_F(WorldSettings, LookUpTable)
{
	// Both are Blueprint classes made at run time and differ in their parent alone: Derived must
	// be accepted by the lookup, while Foreign derives from the engine's base and must give null.
	const FString Derived = AddWorldSettingsClass(AKorvanthadeWorldSettings::StaticClass());
	const FString Foreign = AddWorldSettingsClass(AWorldSettings::StaticClass());

	struct FCase
	{
		const char* Name;
		/** Makes the context object; sets bExpectSettings when the level's own settings are the answer. */
		TFunction<UObject*(bool& bExpectSettings)> Arrange;
	};
	const FCase Cases[] = {
	    {"NullContext",
	     [](bool&) -> UObject*
	     {
		     return nullptr;
	     }},
	    {"ObjectOutsideAnyWorld",
	     [](bool&) -> UObject*
	     {
		     return NewObject<UObject>();
	     }},
	    {"WorldWithoutPersistentLevel",
	     [](bool&) -> UObject*
	     {
		     // A plain object finds its world through its outer, so this one leads to a world
		     // whose PersistentLevel was never set.
		     return NewObject<UObject>(NewObject<UWorld>(), UObject::StaticClass());
	     }},
	    {"PersistentLevelWithoutWorldSettings",
	     [](bool&) -> UObject*
	     {
		     UWorld* World = NewObject<UWorld>();
		     // The level and the world are linked by hand in both directions, so the lookup can
		     // get as far as the level and meet the missing settings there.
		     World->PersistentLevel = NewObject<ULevel>(World, ULevel::StaticClass());
		     World->PersistentLevel->OwningWorld = World;
		     return World->PersistentLevel;
	     }},
	    {"EnginesPlainWorldSettings",
	     [&](bool&) -> UObject*
	     {
		     // Here the level does have settings, but of the engine's own class, so the answer
		     // must be null rather than a pointer of the wrong type.
		     return FindProbe(LoadLevelWithSettings(TEXT("/Script/Engine.WorldSettings"))->PersistentLevel);
	     }},
	    {"ForeignWorldSettingsClass",
	     [&](bool&) -> UObject*
	     {
		     return FindProbe(LoadLevelWithSettings(Foreign)->PersistentLevel);
	     }},
	    {"TheGamesClass",
	     [&](bool& bExpectSettings) -> UObject*
	     {
		     bExpectSettings = true;
		     return FindProbe(
		         LoadLevelWithSettings(TEXT("/Script/Korvanthade.KorvanthadeWorldSettings"))->PersistentLevel);
	     }},
	    {"ABlueprintSubclassOfTheGamesClass",
	     [&](bool& bExpectSettings) -> UObject*
	     {
		     bExpectSettings = true;
		     return FindProbe(LoadLevelWithSettings(Derived)->PersistentLevel);
	     }},
	    {"TheWorldItself",
	     [&](bool& bExpectSettings) -> UObject*
	     {
		     bExpectSettings = true;
		     return LoadLevelWithSettings(FString());
	     }},
	    {"TheGameInstance",
	     [&](bool& bExpectSettings) -> UObject*
	     {
		     bExpectSettings = true;
		     // The load is made for its effect on the current world. The context is the game
		     // instance, which belongs to no level and reaches the settings through that world.
		     LoadLevelWithSettings(FString());
		     return GetGameInstance();
	     }},
	};
	for (const FCase& Case : Cases)
	{
		bool bExpectSettings = false;
		UObject* Context = Case.Arrange(bExpectSettings);
		// Computed after Arrange, since a load in there decides which world is current. Cases that
		// leave the flag false expect null.
		AKorvanthadeWorldSettings* Expected =
		    bExpectSettings ? Cast<AKorvanthadeWorldSettings>(GetCurrentWorld()->GetWorldSettings()) : nullptr;
		if (bExpectSettings)
		{
			// Without this, a level that came up with the wrong settings class would make Expected
			// null, and a lookup that wrongly returned null would pass.
			ASSERT_NE(Expected, nullptr) << Case.Name;
		}
		EXPECT_EQ(AKorvanthadeWorldSettings::GetKorvanthadeGameWorldSettings(Context), Expected) << Case.Name;
		EXPECT_EQ(LookUpAsContent(Context), Expected) << Case.Name << ", called by name";
	}
}

TEST_F(WorldSettings, AGarbageContextYieldsNoneWithoutBeingAskedForItsWorld)
{
	AProbeActor* Probe = FindProbe(LoadLevelWithSettings(FString())->PersistentLevel);
	ASSERT_NE(Probe, nullptr);
	// Shows that the living probe does lead to settings, so the null further down can be put down
	// to its destruction.
	ASSERT_NE(AKorvanthadeWorldSettings::GetKorvanthadeGameWorldSettings(Probe), nullptr);
	ASSERT_TRUE(Probe->Destroy());
	// The lookup just made may have counted queries, so the counter starts again from zero for the
	// destroyed probe.
	Probe->WorldQueries = 0;

	EXPECT_EQ(AKorvanthadeWorldSettings::GetKorvanthadeGameWorldSettings(Probe), nullptr);
	EXPECT_EQ(Probe->WorldQueries, 0) << "the validity test comes first";
}

TEST_F(WorldSettings, AContextInAStreamedInSubLevelGetsThePersistentLevelsSettings)
{
	const FString Derived = AddWorldSettingsClass(AKorvanthadeWorldSettings::StaticClass());
	FMapAsset Map;
	Map.PersistentLevel.WorldSettingsClassPath = Derived;
	// The two levels carry different times, Sunset here and Night in the sub-level, so the value
	// read at the end tells which level answered.
	Map.PersistentLevel.WorldSettings = {{TEXT("DayTime"), TEXT("Sunset")}};
	FLevelAsset SubLevel;
	SubLevel.Name = TEXT("Caves");
	SubLevel.WorldSettingsClassPath = TEXT("/Script/Korvanthade.KorvanthadeWorldSettings");
	SubLevel.WorldSettings = {{TEXT("DayTime"), TEXT("Night")}};
	SubLevel.Actors.Add(FActorAsset{TEXT("/Script/KorvanthadeTests.ProbeActor"), TEXT("CaveProbe"), {}});
	Map.SubLevels.Add(SubLevel);
	const FString MapName = NewMapName(TEXT("Streamed"));
	AddMap(MapName, Map);
	ASSERT_TRUE(LoadMap(MapName));

	UWorld* World = GetCurrentWorld();
	// Index 0 is the persistent level and index 1 the streamed one. The count is asserted first
	// because the next line indexes the array.
	ASSERT_EQ(World->GetLevels().Num(), 2);
	ULevel* Caves = World->GetLevels()[1];
	AProbeActor* CaveProbe = FindProbe(Caves);
	ASSERT_NE(CaveProbe, nullptr);
	// The sub-level must have settings of the game's class itself; otherwise a lookup that started
	// from the context's own level would have nothing to return wrongly.
	const AKorvanthadeWorldSettings* CavesOwn = Cast<AKorvanthadeWorldSettings>(Caves->GetWorldSettings());
	ASSERT_NE(CavesOwn, nullptr);
	ASSERT_EQ(CavesOwn->DayTime, ELevelDaytime::Night);

	const AKorvanthadeWorldSettings* Found = LookUpAsContent(CaveProbe);
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found, World->GetWorldSettings()) << "the persistent level's settings, never the sub-level's own";
	EXPECT_EQ(Found->DayTime, ELevelDaytime::Sunset);
}

TEST_F(WorldSettings, NothingIsCached)
{
	UWorld* World = LoadLevelWithSettings(FString());
	AProbeActor* Probe = FindProbe(World->PersistentLevel);
	AWorldSettings* Settings = World->GetWorldSettings();
	// This first lookup would fill a cache if there were one. Once the settings are destroyed, a
	// remembered pointer would come back in place of null.
	ASSERT_EQ(LookUpAsContent(Probe), Settings);
	ASSERT_TRUE(Settings->Destroy());
	EXPECT_EQ(LookUpAsContent(Probe), nullptr) << "the lookup is repeated on every call";
}

TEST_F(WorldSettings, ContentReadsBothValuesAndMaySetTheMusicButNotTheTimeOfDay)
{
	const FString Theme = AddSound(TEXT("/Game/Tests/") + UniqueName(TEXT("Theme")));
	const FString Other = AddSound(TEXT("/Game/Tests/") + UniqueName(TEXT("Other")));
	// StaticFindObject finds loaded objects without loading them. Finding nothing now is what lets
	// the same call after the map load show that the level brought the sound in.
	ASSERT_EQ(StaticFindObject(nullptr, nullptr, *Theme), nullptr) << "the sound is not loaded yet";
	UWorld* World = LoadLevelWithSettings(FString(), {{TEXT("DayTime"), TEXT("Night")}, {TEXT("LevelMusic"), Theme}});
	AKorvanthadeWorldSettings* Settings = LookUpAsContent(FindProbe(World->PersistentLevel));
	ASSERT_NE(Settings, nullptr);
	USoundBase* ThemeSound = Cast<USoundBase>(StaticFindObject(nullptr, nullptr, *Theme));
	ASSERT_NE(ThemeSound, nullptr) << "a hard reference is loaded with its level";

	// Day and null differ from the saved Night and Theme, so a read that reports success without
	// writing its output is caught.
	ELevelDaytime DayTime = ELevelDaytime::Day;
	USoundBase* Music = nullptr;
	FString Error;
	ASSERT_TRUE(FBlueprintAccess::GetPropertyValue(Settings, TEXT("DayTime"), DayTime, &Error)) << Utf8(Error);
	ASSERT_TRUE(FBlueprintAccess::GetPropertyValue(Settings, TEXT("LevelMusic"), Music, &Error)) << Utf8(Error);
	EXPECT_EQ(DayTime, ELevelDaytime::Night);
	EXPECT_EQ(Music, ThemeSound);

	// No level refers to this second sound, so it has to be loaded explicitly before it can be
	// assigned.
	USoundBase* OtherSound = Cast<USoundBase>(StaticLoadObject(USoundBase::StaticClass(), *Other));
	ASSERT_NE(OtherSound, nullptr);
	EXPECT_TRUE(FBlueprintAccess::SetPropertyValue(Settings, TEXT("LevelMusic"), OtherSound, &Error)) << Utf8(Error);
	EXPECT_EQ(Settings->LevelMusic, OtherSound);
	EXPECT_FALSE(FBlueprintAccess::SetPropertyValue(Settings, TEXT("DayTime"), ELevelDaytime::Sunset, &Error));
	EXPECT_TRUE(Error.Contains(TEXT("read-only"))) << Utf8(Error);
	EXPECT_EQ(Settings->DayTime, ELevelDaytime::Night) << "a refused write changes nothing";

	// The weak pointer does not keep the sound alive, and the collector does not see raw local
	// pointers such as OtherSound. What holds it is the reflected LevelMusic property, set through
	// the Blueprint write above.
	const TWeakObjectPtr<USoundBase> WeakOther = OtherSound;
	CollectGarbage();
	EXPECT_TRUE(WeakOther.IsValid()) << "the level's music is held by the level";
}
} // namespace
