#include "Engine/ContentRegistry.h"

#include "UObject/Package.h"

namespace
{
/** Asset paths ignore letter case, as package names do. */
FString Key(const FString& Name)
{
	return Name.ToLower();
}
} // namespace

FContentRegistry& FContentRegistry::Get()
{
	// Leaked on purpose: content stays registered while static objects are destroyed at exit.
	static FContentRegistry* Registry = new FContentRegistry();
	return *Registry;
}

FContentRegistry::FContentRegistry()
{
	RegisterPackageLoader(TEXT("Content"),
	                      [](const FString& PackageName) { return FContentRegistry::Get().LoadPackage(PackageName); });
}

void FContentRegistry::RegisterPackage(const FString& PackageName, FPackageFactory Factory)
{
	Packages[Key(PackageName)] = std::move(Factory);
}

void FContentRegistry::RegisterMap(const FString& MapName, const FMapAsset& Map)
{
	Maps[Key(MapName)] = Map;
}

void FContentRegistry::Unregister(const FString& Name)
{
	Packages.erase(Key(Name));
	Maps.erase(Key(Name));
}

bool FContentRegistry::IsPackageRegistered(const FString& PackageName) const
{
	return Packages.count(Key(PackageName)) != 0;
}

bool FContentRegistry::FindMap(const FString& MapName, FMapAsset& OutMap) const
{
	const auto It = Maps.find(Key(MapName));
	if (It == Maps.end())
	{
		return false;
	}
	OutMap = It->second;
	return true;
}

bool FContentRegistry::LoadPackage(const FString& PackageName)
{
	const auto It = Packages.find(Key(PackageName));
	if (It == Packages.end() || PackagesBeingLoaded.Contains(Key(PackageName)))
	{
		return false;
	}
	// Loaded already: the object asked for is not in it. A package whose objects were all collected loads anew.
	if (const UPackage* Existing = FindPackage(*PackageName))
	{
		TArray<UObject*> Loaded;
		GetObjectsWithOuter(Existing, Loaded, false);
		if (!Loaded.IsEmpty())
		{
			return false;
		}
	}
	// Copy the factory: it may register further content while it runs.
	const FPackageFactory Factory = It->second;
	PackagesBeingLoaded.Add(Key(PackageName));
	Factory(CreatePackage(*PackageName));
	PackagesBeingLoaded.Remove(Key(PackageName));
	return true;
}
