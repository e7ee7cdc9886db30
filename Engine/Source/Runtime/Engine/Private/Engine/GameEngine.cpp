/*
 * Runs the one game instance of a standalone game on top of UEngine. Init picks the class from the
 * config and creates the instance, Start sends it to its entry map, and PreExit ends it before the
 * base engine clears what is left.
 */
#include "Engine/GameEngine.h"

#include "Engine/GameInstance.h"
#include "Logging/LogMacros.h"
#include "Misc/ConfigCacheIni.h"

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All)

IMPLEMENT_INTRINSIC_CLASS(UGameEngine, TEXT("/Script/Engine"), {})

UGameEngine::UGameEngine(const FObjectInitializer& ObjectInitializer)
    : UEngine(ObjectInitializer)
{
}

void UGameEngine::AddReferencedObjects(UObject* This, FReferenceCollector& Collector)
{
	Collector.AddReferencedObject(static_cast<UGameEngine*>(This)->GameInstance);
}

void UGameEngine::Init()
{
	// The base comes first: creating the instance also creates a world, whose settings actor uses
	// the class chosen there.
	UEngine::Init();
	CreateGameInstance(GetGameInstanceClass());
}

void UGameEngine::Start()
{
	if (GameInstance)
	{
		GameInstance->StartGameInstance();
	}
}

void UGameEngine::PreExit()
{
	// The instance gives up its own context here; the base call then destroys whatever contexts
	// remain.
	ShutdownGameInstance();
	UEngine::PreExit();
}

UClass* UGameEngine::GetGameInstanceClass() const
{
	FString ClassName;
	if (!GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameInstanceClass"), ClassName,
	                        GEngineIni) ||
	    ClassName.IsEmpty())
	{
		return UGameInstance::StaticClass();
	}
	// An abstract class gets through this function; CreateGameInstance is where it is turned down.
	UClass* Class = StaticLoadClass(UGameInstance::StaticClass(), *ClassName);
	if (!Class)
	{
		UE_LOG(LogEngine, Warning, TEXT("Unable to load the game-instance class '%s'; falling back to %s"), *ClassName,
		       *UGameInstance::StaticClass()->GetName());
		return UGameInstance::StaticClass();
	}
	return Class;
}

UGameInstance* UGameEngine::CreateGameInstance(UClass* InGameInstanceClass)
{
	ShutdownGameInstance();
	UClass* Class = InGameInstanceClass;
	if (!Class || !Class->IsChildOf(UGameInstance::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogEngine, Warning, TEXT("%s is no concrete game-instance class; falling back to %s"),
		       Class ? *Class->GetName() : TEXT("None"), *UGameInstance::StaticClass()->GetName());
		Class = UGameInstance::StaticClass();
	}
	// Stored in the member before it is initialised, so the engine already references the instance
	// while its Init event runs.
	GameInstance = NewObject<UGameInstance>(this, Class);
	GameInstance->InitializeStandalone();
	return GameInstance;
}

void UGameEngine::ShutdownGameInstance()
{
	if (UGameInstance* Ending = GameInstance)
	{
		// Cleared before Shutdown runs, so a nested or repeated call finds no instance and does
		// nothing.
		GameInstance = nullptr;
		Ending->Shutdown();
	}
}
