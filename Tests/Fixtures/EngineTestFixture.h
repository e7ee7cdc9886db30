#pragma once

#include "CoreMinimal.h"
#include "Engine/ContentRegistry.h"
#include "Engine/GameInstance.h"
#include "EngineTestEnvironment.h"
#include "MoviePlayer.h"
#include "UObject/GCObject.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class UWorld;

/**
 * A started engine with the engine's own game instance. What a test changes in global state through
 * these helpers (content, configuration, the game instance, the movie player's set-up and event
 * bindings, extra game instances) is put back after it, so tests do not depend on their order.
 */
class FEngineTest : public testing::Test
{
protected:
	static void SetUpTestSuite() { FEngineTestEnvironment::EnsureStarted(); }
	void TearDown() override;

	/** A name no other test of this process uses, such as "BP_Thing_7", for content made at run time. */
	static FString UniqueName(const TCHAR* Base);

	/** Registers a map for this test. */
	void AddMap(const FString& MapName, const FMapAsset& Map);
	/** Registers a package for this test. */
	void AddPackage(const FString& PackageName, FContentRegistry::FPackageFactory Factory);
	/** Registers a package with one sound, "<PackageName>.<last part>"; returns that object path. */
	FString AddSound(const FString& PackageName);

	/** Sets a configuration value for this test. */
	void OverrideConfig(const TCHAR* Section, const TCHAR* Key, const FString& Value, const FString& ConfigName);

	/** Replaces the engine's game instance by one of Class, made as start-up makes it. */
	UGameInstance* StartGameInstance(UClass* Class);
	/** The engine's game instance now. */
	UGameInstance* GetGameInstance() const;
	/**
	 * A further game instance, not the engine's: with bStandalone made as start-up makes one (world
	 * context, first empty world, Init), else only initialised (Init), so it has no world. The test
	 * keeps it alive (unless it is marked as garbage) and ends it after the test.
	 */
	UGameInstance* MakeExtraGameInstance(UClass* Class, bool bStandalone = true);

	/** Loads a map into the engine's game instance's world context. */
	bool LoadMap(const FString& MapName, FString* OutError = nullptr);
	bool SeamlessTravel(const FString& MapName, FString* OutError = nullptr);
	UWorld* GetCurrentWorld() const;

	/** Binds to the engine's map-load notifications for this test (newest first, like every binding). */
	void OnPreLoadMap(TFunction<void(const FString&)> Handler);
	void OnPostLoadMap(TFunction<void(UWorld*)> Handler);

	/** Binds to the movie player's playback events for this test. */
	void OnPlaybackStarted(TFunction<void()> Handler);
	void OnPlaybackFinished(TFunction<void()> Handler);

private:
	struct FConfigBackup
	{
		FString Section;
		FString Key;
		FString ConfigName;
		bool bExisted;
		FString Value;
	};
	TArray<FString> RegisteredContent;
	TArray<FConfigBackup> ConfigBackups;
	std::vector<std::unique_ptr<TStrongObjectPtr<UGameInstance>>> ExtraGameInstances;
	TArray<FDelegateHandle> PreLoadMapHandles;
	TArray<FDelegateHandle> PostLoadMapHandles;
	TArray<FDelegateHandle> StartedHandles;
	TArray<FDelegateHandle> FinishedHandles;
};
