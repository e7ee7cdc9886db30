#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreGlobals.h"
#include "Delegates/Delegate.h"
#include "HAL/PlatformMisc.h"
#include "Modules/ModuleInterface.h"
#include "UObject/NameTypes.h"

#include <new>

/** A module with no behaviour of its own. */
class FDefaultModuleImpl : public IModuleInterface
{
};

/** The default module of a game: the same, but it answers that it is a game module. */
class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	virtual bool IsGameModule() const override { return true; }
};

DECLARE_DELEGATE_RetVal(IModuleInterface*, FInitializeStaticallyLinkedModule);

enum class EModuleChangeReason
{
	ModuleLoaded,
	ModuleUnloaded,
};

enum class EModuleLoadResult
{
	Success,
	/** Nothing is registered under the name. */
	FileNotFound,
	/** The module's factory yielded no object. */
	FailedToInitialize,
};

DECLARE_MULTICAST_DELEGATE_TwoParams(FModulesChangedEvent, FName, EModuleChangeReason);

/**
 * The engine's module manager, a singleton created on first use. Statically linked modules register
 * at static initialisation into a pending list; the list becomes the table of statically linked
 * modules (its name texts turned into engine names) only when the manager first needs it: when it
 * loads a module or lists modules by pattern. Game thread only, after start-up.
 */
class FModuleManager
{
public:
	static CORE_API FModuleManager& Get();

	/** Appends to the pending list; the name stays literal text until the list is processed. */
	CORE_API void RegisterStaticallyLinkedModule(const FLazyName& InModuleName,
	                                             const FInitializeStaticallyLinkedModule& InInitializerDelegate);

	/** The loaded module, loading it first if need be; null when it is not found or fails to initialise. */
	CORE_API IModuleInterface* LoadModule(FName InModuleName);
	CORE_API IModuleInterface* LoadModuleWithFailureReason(FName InModuleName, EModuleLoadResult& OutFailureReason);
	CORE_API bool IsModuleLoaded(FName InModuleName) const;
	CORE_API IModuleInterface* GetModule(FName InModuleName) const;
	/** Names of the statically linked modules that match a pattern with * and ? wildcards. */
	CORE_API void FindModules(const TCHAR* WildcardWithoutExtension, TArray<FName>& OutModules);
	/** Shuts down and destroys every loaded module that supports it, the last loaded first. */
	CORE_API void UnloadModulesAtShutdown();

	FModulesChangedEvent& OnModulesChanged() { return ModulesChangedEvent; }

	/** The name texts still in the pending list, in registration order. */
	CORE_API TArray<FString> GetPendingStaticallyLinkedModuleNames() const;

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(FName InModuleName)
	{
		IModuleInterface* Module = Get().LoadModule(InModuleName);
		checkf(Module, TEXT("Failed to load module '%s'"), *InModuleName.ToString());
		return static_cast<TModuleInterface&>(*Module);
	}
	template <typename TModuleInterface>
	static TModuleInterface* LoadModulePtr(FName InModuleName)
	{
		return static_cast<TModuleInterface*>(Get().LoadModule(InModuleName));
	}
	template <typename TModuleInterface>
	static TModuleInterface& GetModuleChecked(FName InModuleName)
	{
		IModuleInterface* Module = Get().GetModule(InModuleName);
		checkf(Module, TEXT("Module '%s' is not loaded"), *InModuleName.ToString());
		return static_cast<TModuleInterface&>(*Module);
	}

private:
	FModuleManager() = default;
	void ProcessPendingStaticallyLinkedModules();

	struct FPendingModule
	{
		FLazyName Name;
		FInitializeStaticallyLinkedModule Initializer;
	};
	struct FLoadedModule
	{
		FName Name;
		IModuleInterface* Module;
	};

	TArray<FPendingModule> PendingStaticallyLinkedModules;
	TArray<std::pair<FName, FInitializeStaticallyLinkedModule>> StaticallyLinkedModules;
	TArray<FLoadedModule> LoadedModules;
	FModulesChangedEvent ModulesChangedEvent;
};

/** A static object of this type registers a module that is linked into the executable. */
template <class ModuleClass>
class FStaticallyLinkedModuleRegistrant
{
public:
	explicit FStaticallyLinkedModuleRegistrant(const TCHAR* InModuleName)
	{
		// The manager copies the delegate; ours is released when this constructor returns.
		FInitializeStaticallyLinkedModule InitializerDelegate = FInitializeStaticallyLinkedModule::CreateRaw(
		    this, &FStaticallyLinkedModuleRegistrant<ModuleClass>::InitializeModule);
		FModuleManager::Get().RegisterStaticallyLinkedModule(FLazyName(InModuleName), InitializerDelegate);
	}

	/** Creates the module object; null when the allocation yields nothing. */
	IModuleInterface* InitializeModule() { return new (std::nothrow) ModuleClass(); }
};

#define UE_STRINGIZE_INNER(Token) #Token
#define UE_STRINGIZE(Token) UE_STRINGIZE_INNER(Token)

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                                  \
	static FStaticallyLinkedModuleRegistrant<ModuleImplClass> ModuleRegistrant##ModuleName(TEXT(#ModuleName));

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

/** The build fills UE_FOREIGN_ENGINE_DIR with the path from the executable to the engine it was built against. */
#define IMPLEMENT_FOREIGN_ENGINE_DIR() const TCHAR* GForeignEngineDir = TEXT(UE_FOREIGN_ENGINE_DIR);

#define IMPLEMENT_TARGET_NAME_REGISTRATION(TargetName)                                                                 \
	static struct FTargetNameRegistration                                                                              \
	{                                                                                                                  \
		FTargetNameRegistration() { FPlatformMisc::SetUBTTargetName(TEXT(TargetName)); }                               \
	} GTargetNameRegistration;

/**
 * The primary game module: names the project, binds the executable to it, and registers the
 * module. In this order at static initialisation: the build-target name, then the module.
 */
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName)                                           \
	TCHAR GInternalProjectName[64] = TEXT(GameName);                                                                   \
	bool GIsGameAgnosticExe = false;                                                                                   \
	IMPLEMENT_FOREIGN_ENGINE_DIR()                                                                                     \
	IMPLEMENT_TARGET_NAME_REGISTRATION(UE_STRINGIZE(ModuleName))                                                       \
	IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName)
