// Content registered as code and loaded by the object system's path loads, as asset files would be.

#include "CoreMinimal.h"
#include "Engine/ContentRegistry.h"
#include "EngineTestFixture.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

namespace
{
using ContentRegistry = FEngineTest;

// Checks content that is registered as a factory function and reached by ordinary path loads. The
// factory runs when its package is first loaded, later loads find the object it made, and a
// package emptied by garbage collection runs its factory again. Counters raised inside the
// factories let the tests tell a fresh load from a find.
TEST_F(ContentRegistry, APackageIsMadeOnItsFirstLoadAndFoundAfterwards)
{
	const FString Package = TEXT("/Game/Tests/") + UniqueName(TEXT("Chime"));
	const FString Path = Package + TEXT(".Chime");
	// Shared with the factory by value, so the counter stays valid for as long as the registry
	// keeps the factory.
	const TSharedRef<int32> Loads = MakeShared<int32>(0);
	AddPackage(Package,
	           [Loads](UPackage* InPackage)
	           {
		           ++*Loads;
		           NewObject<USoundWave>(InPackage, USoundWave::StaticClass(), TEXT("Chime"));
	           });
	EXPECT_TRUE(FContentRegistry::Get().IsPackageRegistered(Package.ToUpper())) << "asset paths ignore letter case";
	EXPECT_EQ(*Loads, 0) << "nothing is made before it is loaded";

	UObject* Chime = StaticLoadObject(USoundBase::StaticClass(), *Path);
	ASSERT_NE(Chime, nullptr);
	EXPECT_EQ(Chime->GetPathName(), Path);
	EXPECT_EQ(StaticLoadObject(USoundBase::StaticClass(), *Path), Chime);
	EXPECT_EQ(*Loads, 1) << "a loaded object is found, not made again";
	EXPECT_EQ(StaticLoadObject(USoundBase::StaticClass(), *(Package + TEXT(".Other"))), nullptr)
	    << "the package holds no such object";
	EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), *Path), nullptr) << "a sound is no class";
	EXPECT_EQ(*Loads, 1) << "asking for what a loaded package lacks does not make it again";

	// Watches the sound without keeping it alive. After the collection the raw Chime pointer must
	// not be used, so the test goes on with the path.
	const TWeakObjectPtr<UObject> WeakChime = Chime;
	CollectGarbage();
	ASSERT_TRUE(WeakChime.IsStale()) << "nothing held the sound";
	EXPECT_NE(StaticLoadObject(USoundBase::StaticClass(), *Path), nullptr);
	EXPECT_EQ(*Loads, 2) << "a package whose objects were collected loads anew";
}

TEST_F(ContentRegistry, UnregisteredContentDoesNotLoadAndAFactoryDoesNotRecurseIntoItsOwnPackage)
{
	const FString Package = TEXT("/Game/Tests/") + UniqueName(TEXT("Echo"));
	const TSharedRef<int32> Loads = MakeShared<int32>(0);
	AddPackage(Package,
	           [Loads, Package](UPackage* InPackage)
	           {
		           ++*Loads;
		           // Asks for an object of its own package that it has not made: must not load again.
		           StaticLoadObject(nullptr, *(Package + TEXT(".Missing")));
		           NewObject<USoundWave>(InPackage, USoundWave::StaticClass(), TEXT("Echo"));
	           });
	EXPECT_NE(StaticLoadObject(nullptr, *(Package + TEXT(".Echo"))), nullptr);
	// Had the request for ".Missing" run the factory again, the count would be above 1.
	EXPECT_EQ(*Loads, 1);

	const FString Gone = TEXT("/Game/Tests/") + UniqueName(TEXT("Gone"));
	AddPackage(Gone,
	           [](UPackage* InPackage) { NewObject<USoundWave>(InPackage, USoundWave::StaticClass(), TEXT("Gone")); });
	// Taken out before its first load, so no object of it can be left in memory for the load to
	// find.
	FContentRegistry::Get().Unregister(Gone);
	EXPECT_EQ(StaticLoadObject(nullptr, *(Gone + TEXT(".Gone"))), nullptr);
	EXPECT_EQ(StaticLoadObject(nullptr, TEXT("")), nullptr);

	// Package is still registered at this point, so the miss shows that packages and maps are
	// looked up separately.
	FMapAsset Found;
	EXPECT_FALSE(FContentRegistry::Get().FindMap(Package, Found)) << "a package is no map";
}
} // namespace
