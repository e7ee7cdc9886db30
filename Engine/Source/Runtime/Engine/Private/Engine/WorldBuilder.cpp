/*
 * Turns a map's saved description into a live world. BuildWorld creates the world and its
 * persistent level, then adds the sublevels in the order they are stored; FillLevel applies the
 * settings values and places the actors of each. Bad data does not stop the build: an unusable
 * class, actor or value is logged and skipped, and the rest goes on.
 */
#include "WorldBuilder.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/WorldSettings.h"
#include "Logging/LogMacros.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogLevel, Log, All)

namespace
{
/** The world-settings class a level names; null (the configured class) for none or one that does not load. */
UClass* ResolveWorldSettingsClass(const FString& MapName, const FLevelAsset& Level)
{
	if (Level.WorldSettingsClassPath.IsEmpty())
	{
		return nullptr;
	}
	UClass* Class = StaticLoadClass(AWorldSettings::StaticClass(), *Level.WorldSettingsClassPath);
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogLevel, Warning,
		       TEXT("%s: world-settings class '%s' is no concrete world-settings class; the level "
		            "gets the configured class"),
		       *MapName, *Level.WorldSettingsClassPath);
		return nullptr;
	}
	return Class;
}

/** Sets the values saved with a level's actor, as the editor let them be set: only properties editable on instances. */
void ApplySavedValues(const FString& MapName, UObject* Object, const TArray<FSavedPropertyValue>& Values)
{
	for (const FSavedPropertyValue& Saved : Values)
	{
		FProperty* Property = Object->GetClass()->FindPropertyByName(Saved.Property);
		if (!Property)
		{
			UE_LOG(LogLevel, Warning, TEXT("%s: %s has no property %s; its saved value is skipped"), *MapName,
			       *Object->GetName(), *Saved.Property.ToString());
			continue;
		}
		// CPF_Edit is required, and either of the other two flags rules the property out: one with
		// both CPF_Edit and CPF_EditConst is skipped.
		if (!Property->HasAnyPropertyFlags(CPF_Edit) ||
		    Property->HasAnyPropertyFlags(CPF_EditConst | CPF_DisableEditOnInstance))
		{
			UE_LOG(LogLevel, Warning, TEXT("%s: %s of %s cannot be set on a level's actor; its saved value is skipped"),
			       *MapName, *Saved.Property.ToString(), *Object->GetName());
			continue;
		}
		// Trimmed before the comparison, so " none " counts as None, loads nothing and goes
		// straight to ImportText.
		const FString Text = Saved.Value.TrimStartAndEnd();
		// Hard references load with the level, so the value names a loaded object when it is read.
		if (!Text.Equals(TEXT("None"), ESearchCase::IgnoreCase))
		{
			// Tested before FObjectProperty, from which FClassProperty derives; the other way
			// round, class values would miss the MetaClass check.
			if (const FClassProperty* ClassProperty = CastField<FClassProperty>(Property))
			{
				// Skipping the value here leaves the property as the actor's construction set it.
				if (!StaticLoadClass(ClassProperty->MetaClass, *Text))
				{
					UE_LOG(LogLevel, Warning, TEXT("%s: %s of %s names no %s class: '%s'; it is skipped"), *MapName,
					       *Saved.Property.ToString(), *Object->GetName(), *ClassProperty->MetaClass->GetName(), *Text);
					continue;
				}
			}
			else if (const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property))
			{
				// The result is not checked: ImportText below decides whether the text is a value
				// the property accepts.
				StaticLoadObject(ObjectProperty->PropertyClass, *Text);
			}
		}
		if (!Property->ImportText(*Text, Property->ContainerPtrToValuePtr<void>(Object)))
		{
			UE_LOG(LogLevel, Warning, TEXT("%s: '%s' is no value of %s of %s; it is skipped"), *MapName, *Text,
			       *Saved.Property.ToString(), *Object->GetName());
		}
	}
}

void PlaceActors(const FString& MapName, UWorld* World, ULevel* Level, const TArray<FActorAsset>& Actors)
{
	for (const FActorAsset& Asset : Actors)
	{
		UClass* Class = StaticLoadClass(AActor::StaticClass(), *Asset.ClassPath);
		// StaticLoadClass only ensures an actor class, so abstract and non-placeable ones are
		// sorted out here.
		if (!Class || Class->HasAnyClassFlags(CLASS_Abstract | CLASS_NotPlaceable))
		{
			UE_LOG(LogLevel, Warning, TEXT("%s: '%s' is no placeable actor class; the actor is skipped"), *MapName,
			       *Asset.ClassPath);
			continue;
		}
		// The saved name is a request: SpawnActor swaps it for a generated one if the level
		// already has an object of that name. Values are applied to the actor returned, so they
		// reach it either way.
		if (AActor* Actor = World->SpawnActor(Class, Level, Asset.Name))
		{
			ApplySavedValues(MapName, Actor, Asset.Properties);
		}
	}
}

void FillLevel(const FString& MapName, UWorld* World, ULevel* Level, const FLevelAsset& Asset)
{
	// The settings actor was spawned along with the level, so only its values are applied here,
	// before the other actors are placed.
	if (AWorldSettings* WorldSettings = Level->GetWorldSettings())
	{
		ApplySavedValues(MapName, WorldSettings, Asset.WorldSettings);
	}
	PlaceActors(MapName, World, Level, Asset.Actors);
}

FString ShortName(const FString& MapName)
{
	// "/Game/Maps/Arena" has its last slash at 10, so Mid(11) yields "Arena".
	const int32 Slash = MapName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	return Slash == INDEX_NONE ? MapName : MapName.Mid(Slash + 1);
}
} // namespace

UWorld* WorldBuilder::BuildWorld(const FString& MapName, const FMapAsset& Map, UGameInstance* GameInstance)
{
	// The full map name becomes the package and its last part the world's object name. A null
	// settings class makes SpawnWorldSettings fall back to the configured one.
	UWorld* World = UWorld::CreateWorld(CreatePackage(*MapName), FName(ShortName(MapName)), GameInstance,
	                                    ResolveWorldSettingsClass(MapName, Map.PersistentLevel));
	FillLevel(MapName, World, World->PersistentLevel, Map.PersistentLevel);
	for (const FLevelAsset& SubLevel : Map.SubLevels)
	{
		// The sublevel resolves its own settings class and does not inherit the persistent
		// level's.
		ULevel* Level = World->AddStreamedLevel(SubLevel.Name, ResolveWorldSettingsClass(MapName, SubLevel));
		FillLevel(MapName, World, Level, SubLevel);
	}
	return World;
}
