#pragma once

#include "CoreMinimal.h"
#include "UObject/UObjectGlobals.h"

#include <map>

/** A property value saved with a level: the property's name and its value in the engine's text form. */
struct FSavedPropertyValue
{
	FName Property;
	/** As the property's ImportText reads it: "Night", "True", "/Game/Audio/Theme.Theme", "None". */
	FString Value;
};

/** An actor placed in a level: its class (a class path) and the property values saved with it. */
struct FActorAsset
{
	FString ClassPath;
	/** None: the engine names it. */
	FName Name;
	TArray<FSavedPropertyValue> Properties;
};

/** A level as saved: its world-settings actor (class and values) and its placed actors. */
struct FLevelAsset
{
	/** The level's name; for a sub-level, the name it is streamed in under. */
	FName Name;
	/** Class path of the world-settings actor; empty: the class WorldSettingsClassName configures. */
	FString WorldSettingsClassPath;
	TArray<FSavedPropertyValue> WorldSettings;
	TArray<FActorAsset> Actors;
};

/** A map: its persistent level and the sub-levels streamed in with it. */
struct FMapAsset
{
	FLevelAsset PersistentLevel;
	TArray<FLevelAsset> SubLevels;
};

/**
 * The game's content, as code: content registers its packages (Blueprint classes, sounds) and its
 * maps under their asset paths, and the engine loads them from here as it would load asset files.
 * A package is made on its first load through StaticLoadObject/StaticLoadClass; a map is built anew
 * by every map load (UEngine::LoadMap). Mistakes in saved values are reported as warnings and skipped,
 * as the engine does with stale data in a level file. Game thread only.
 */
class ENGINE_API FContentRegistry
{
public:
	/** Makes the objects of one package (a Blueprint class "BP_Thing_C", a sound "Theme") in that package. */
	using FPackageFactory = TFunction<void(UPackage* Package)>;

	static FContentRegistry& Get();

	/** Registers (or replaces) the package PackageName, such as "/Game/Blueprints/BP_GameInstance". */
	void RegisterPackage(const FString& PackageName, FPackageFactory Factory);
	/** Registers (or replaces) the map MapName, such as "/Game/Maps/Entry". */
	void RegisterMap(const FString& MapName, const FMapAsset& Map);
	/** Forgets a package or map. Objects already loaded from it stay until nothing holds them. */
	void Unregister(const FString& Name);

	bool IsPackageRegistered(const FString& PackageName) const;
	/** A copy of the registered map; false when there is none of that name. */
	bool FindMap(const FString& MapName, FMapAsset& OutMap) const;

private:
	FContentRegistry();
	/** The package loader the object system calls for a package it cannot find. */
	bool LoadPackage(const FString& PackageName);

	std::map<FString, FPackageFactory> Packages;
	std::map<FString, FMapAsset> Maps;
	/** Packages whose factory is running, so a factory that loads its own package does not recurse. */
	TArray<FString> PackagesBeingLoaded;
};
