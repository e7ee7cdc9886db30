/*
 * Creates, finds and shuts down modules linked into the executable. Static registration only
 * queues a name and an initializer; the first load or search moves the queue into the lookup
 * table. LoadModule then runs the initializer, records the module, starts it and broadcasts the
 * change. The manager owns the loaded modules and deletes them in UnloadModulesAtShutdown.
 */
#include "Modules/ModuleManager.h"

#include "Logging/LogMacros.h"
#include "Misc/StartupJournal.h"

DEFINE_LOG_CATEGORY_STATIC(LogModuleManager, Log, All)

namespace
{
bool MatchesWildcard(const TCHAR* Pattern, const TCHAR* Text)
{
	if (*Pattern == 0)
	{
		return *Text == 0;
	}
	if (*Pattern == u'*')
	{
		// The star either matches nothing, or swallows one character and is tried again: "Net*"
		// fits both "Net" and "NetCore".
		return MatchesWildcard(Pattern + 1, Text) || (*Text && MatchesWildcard(Pattern, Text + 1));
	}
	if (*Text == 0)
	{
		return false;
	}
	return (*Pattern == u'?' || FChar::ToLower(*Pattern) == FChar::ToLower(*Text)) &&
	       MatchesWildcard(Pattern + 1, Text + 1);
}
} // namespace

FModuleManager& FModuleManager::Get()
{
	// Created by the first static registration of any module; lives for the whole run.
	static FModuleManager* Manager = new FModuleManager();
	return *Manager;
}

void FModuleManager::RegisterStaticallyLinkedModule(const FLazyName& InModuleName,
                                                    const FInitializeStaticallyLinkedModule& InInitializerDelegate)
{
	// The name stays an FLazyName here, so registering during static initialisation makes no
	// FName; that happens when the queue is processed.
	PendingStaticallyLinkedModules.Add(FPendingModule{InModuleName, InInitializerDelegate});
	FStartupJournal::Record(FString(TEXT("RegisterStaticallyLinkedModule ")) + InModuleName.GetLiteralText());
}

void FModuleManager::ProcessPendingStaticallyLinkedModules()
{
	for (FPendingModule& Pending : PendingStaticallyLinkedModules)
	{
		StaticallyLinkedModules.Add({Pending.Name.Resolve(), Pending.Initializer});
	}
	PendingStaticallyLinkedModules.Reset();
}

TArray<FString> FModuleManager::GetPendingStaticallyLinkedModuleNames() const
{
	TArray<FString> Names;
	for (const FPendingModule& Pending : PendingStaticallyLinkedModules)
	{
		Names.Add(Pending.Name.GetLiteralText());
	}
	return Names;
}

IModuleInterface* FModuleManager::LoadModule(FName InModuleName)
{
	EModuleLoadResult Ignored;
	return LoadModuleWithFailureReason(InModuleName, Ignored);
}

IModuleInterface* FModuleManager::LoadModuleWithFailureReason(FName InModuleName, EModuleLoadResult& OutFailureReason)
{
	// Loading twice returns the same object, without another start-up or broadcast.
	if (IModuleInterface* Existing = GetModule(InModuleName))
	{
		OutFailureReason = EModuleLoadResult::Success;
		return Existing;
	}
	// Runs on each new load, so modules registered since the last one are found too.
	ProcessPendingStaticallyLinkedModules();
	const auto* Entry = StaticallyLinkedModules.FindByPredicate(
	    [&](const std::pair<FName, FInitializeStaticallyLinkedModule>& Item) { return Item.first == InModuleName; });
	if (!Entry)
	{
		UE_LOG(LogModuleManager, Warning, TEXT("No module named '%s' is linked into this executable"),
		       *InModuleName.ToString());
		OutFailureReason = EModuleLoadResult::FileNotFound;
		return nullptr;
	}
	// Copy the initializer: running it may register further modules and grow the table.
	const FInitializeStaticallyLinkedModule Initializer = Entry->second;
	IModuleInterface* Module = Initializer.IsBound() ? Initializer.Execute() : nullptr;
	if (!Module)
	{
		UE_LOG(LogModuleManager, Warning, TEXT("Module '%s' could not be created"), *InModuleName.ToString());
		OutFailureReason = EModuleLoadResult::FailedToInitialize;
		return nullptr;
	}
	// Recorded before StartupModule so that a lookup or nested load of the same name during
	// start-up finds this object instead of creating a second one.
	LoadedModules.Add(FLoadedModule{InModuleName, Module});
	Module->StartupModule();
	OutFailureReason = EModuleLoadResult::Success;
	// Sent only after start-up, so listeners receive a module that has been started.
	ModulesChangedEvent.Broadcast(InModuleName, EModuleChangeReason::ModuleLoaded);
	return Module;
}

bool FModuleManager::IsModuleLoaded(FName InModuleName) const
{
	return GetModule(InModuleName) != nullptr;
}

IModuleInterface* FModuleManager::GetModule(FName InModuleName) const
{
	const FLoadedModule* Loaded =
	    LoadedModules.FindByPredicate([&](const FLoadedModule& Item) { return Item.Name == InModuleName; });
	return Loaded ? Loaded->Module : nullptr;
}

// Lists linked modules whether loaded or not, replacing the previous contents of OutModules.
void FModuleManager::FindModules(const TCHAR* WildcardWithoutExtension, TArray<FName>& OutModules)
{
	ProcessPendingStaticallyLinkedModules();
	OutModules.Reset();
	for (const auto& [Name, Initializer] : StaticallyLinkedModules)
	{
		if (MatchesWildcard(WildcardWithoutExtension, *Name.ToString()))
		{
			// The table may hold a name twice if it was registered twice; the result lists it
			// once.
			OutModules.AddUnique(Name);
		}
	}
}

void FModuleManager::UnloadModulesAtShutdown()
{
	// Goes backwards so that modules loaded later, which may depend on earlier ones, shut down
	// first. It also keeps the remaining indices valid after RemoveAt.
	for (int32 Index = LoadedModules.Num() - 1; Index >= 0; --Index)
	{
		// A copy, because the name and pointer are still needed after the entry is removed.
		FLoadedModule Loaded = LoadedModules[Index];
		if (!Loaded.Module->SupportsAutomaticShutdown())
		{
			// A module that declines automatic shutdown stays loaded and is not deleted.
			continue;
		}
		Loaded.Module->PreUnloadCallback();
		Loaded.Module->ShutdownModule();
		// Removed before the delete, so GetModule cannot hand out a destroyed module, not even to
		// listeners of the broadcast below.
		LoadedModules.RemoveAt(Index);
		delete Loaded.Module;
		ModulesChangedEvent.Broadcast(Loaded.Name, EModuleChangeReason::ModuleUnloaded);
	}
}
