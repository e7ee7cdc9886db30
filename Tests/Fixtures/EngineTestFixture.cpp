/*
 * Gives each test helpers that change the engine's global state and records what they changed, for
 * TearDown to undo. Event bindings leave a handle, configuration values a backup, content its name
 * and further game instances a strong reference. TearDown works through these records in an order
 * that matters: handlers go before the player is stopped, and configuration returns before the
 * game instance is remade from it.
 */
#include "EngineTestFixture.h"

#include "Engine/Engine.h"
#include "Engine/GameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/ConfigCacheIni.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"

void FEngineTest::TearDown()
{
	for (const FDelegateHandle& Handle : PreLoadMapHandles)
	{
		FCoreUObjectDelegates::PreLoadMap.Remove(Handle);
	}
	for (const FDelegateHandle& Handle : PostLoadMapHandles)
	{
		FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(Handle);
	}
	IGameMoviePlayer* Player = GetMoviePlayer();
	for (const FDelegateHandle& Handle : StartedHandles)
	{
		Player->OnMoviePlaybackStarted().Remove(Handle);
	}
	for (const FDelegateHandle& Handle : FinishedHandles)
	{
		Player->OnMoviePlaybackFinished().Remove(Handle);
	}
	// The test's handlers are unbound by now, so stopping a screen that still plays does not call
	// them.
	Player->StopMovie();
	Player->SetupLoadingScreen(FLoadingScreenAttributes());
	for (const std::unique_ptr<TStrongObjectPtr<UGameInstance>>& Extra : ExtraGameInstances)
	{
		if (UGameInstance* Instance = Extra->Get())
		{
			Instance->Shutdown();
			Instance->MarkAsGarbage();
		}
	}
	ExtraGameInstances.clear();
	// Newest first, so that a key set twice ends at its first value: if "A" became "B" and then
	// "C", the backups hold "A" and "B", and are written back as "B", then "A".
	for (int32 Index = ConfigBackups.Num() - 1; Index >= 0; --Index)
	{
		const FConfigBackup& Backup = ConfigBackups[Index];
		if (Backup.bExisted)
		{
			GConfig->SetString(*Backup.Section, *Backup.Key, Backup.Value, Backup.ConfigName);
		}
		else
		{
			GConfig->RemoveKey(*Backup.Section, *Backup.Key, Backup.ConfigName);
		}
	}
	// Has to follow the configuration's return, since the engine takes its configured classes from
	// there.
	GEngine->InitializeObjectReferences();
	FEngineTestEnvironment::RestoreGameInstance();
	// Content goes after the game instance is replaced, when the old one's world no longer needs
	// its map.
	for (const FString& Name : RegisteredContent)
	{
		FContentRegistry::Get().Unregister(Name);
	}
	CollectGarbage();
}

FString FEngineTest::UniqueName(const TCHAR* Base)
{
	static int32 Counter = 0;
	return FString::Printf(TEXT("%s_%d"), Base, ++Counter);
}

void FEngineTest::AddMap(const FString& MapName, const FMapAsset& Map)
{
	FContentRegistry::Get().RegisterMap(MapName, Map);
	RegisteredContent.Add(MapName);
}

void FEngineTest::AddPackage(const FString& PackageName, FContentRegistry::FPackageFactory Factory)
{
	FContentRegistry::Get().RegisterPackage(PackageName, std::move(Factory));
	RegisteredContent.Add(PackageName);
}

FString FEngineTest::AddSound(const FString& PackageName)
{
	// "/Game/Sounds/Bell" has its last slash at 12, so the sound is named "Bell" and the result is
	// "/Game/Sounds/Bell.Bell". Without a slash, Find gives -1 and the whole name is used.
	const FString SoundName =
	    PackageName.Mid(PackageName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd) + 1);
	AddPackage(PackageName, [SoundName](UPackage* Package)
	           { NewObject<USoundWave>(Package, USoundWave::StaticClass(), FName(SoundName)); });
	return PackageName + TEXT(".") + SoundName;
}

void FEngineTest::OverrideConfig(const TCHAR* Section, const TCHAR* Key, const FString& Value,
                                 const FString& ConfigName)
{
	FConfigBackup Backup{Section, Key, ConfigName, false, FString()};
	// Reads the old value into the backup before SetString below replaces it; bExisted decides
	// whether TearDown writes it back or removes the key.
	Backup.bExisted = GConfig->GetString(Section, Key, Backup.Value, ConfigName);
	ConfigBackups.Add(Backup);
	GConfig->SetString(Section, Key, Value, ConfigName);
}

UGameInstance* FEngineTest::StartGameInstance(UClass* Class)
{
	return FEngineTestEnvironment::StartGameInstance(Class);
}

UGameInstance* FEngineTest::GetGameInstance() const
{
	return FEngineTestEnvironment::GetGameEngine()->GameInstance;
}

UGameInstance* FEngineTest::MakeExtraGameInstance(UClass* Class, bool bStandalone)
{
	UGameInstance* Instance = NewObject<UGameInstance>(GEngine, Class);
	// Held before it is initialised, so that a collection during the start cannot take it.
	ExtraGameInstances.push_back(std::make_unique<TStrongObjectPtr<UGameInstance>>(Instance));
	if (bStandalone)
	{
		Instance->InitializeStandalone();
	}
	else
	{
		Instance->Init();
	}
	return Instance;
}

bool FEngineTest::LoadMap(const FString& MapName, FString* OutError)
{
	FString Error;
	const bool bLoaded = GEngine->LoadMap(*GetGameInstance()->GetWorldContext(), MapName, Error);
	if (OutError)
	{
		*OutError = Error;
	}
	return bLoaded;
}

bool FEngineTest::SeamlessTravel(const FString& MapName, FString* OutError)
{
	FString Error;
	const bool bTravelled = GEngine->SeamlessTravel(*GetGameInstance()->GetWorldContext(), MapName, Error);
	if (OutError)
	{
		*OutError = Error;
	}
	return bTravelled;
}

UWorld* FEngineTest::GetCurrentWorld() const
{
	return GetGameInstance() ? GetGameInstance()->GetWorld() : nullptr;
}

void FEngineTest::OnPlaybackStarted(TFunction<void()> Handler)
{
	StartedHandles.Add(GetMoviePlayer()->OnMoviePlaybackStarted().AddLambda(std::move(Handler)));
}

void FEngineTest::OnPlaybackFinished(TFunction<void()> Handler)
{
	FinishedHandles.Add(GetMoviePlayer()->OnMoviePlaybackFinished().AddLambda(std::move(Handler)));
}

void FEngineTest::OnPreLoadMap(TFunction<void(const FString&)> Handler)
{
	PreLoadMapHandles.Add(FCoreUObjectDelegates::PreLoadMap.AddLambda(std::move(Handler)));
}

void FEngineTest::OnPostLoadMap(TFunction<void(UWorld*)> Handler)
{
	PostLoadMapHandles.Add(FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda(std::move(Handler)));
}
