#pragma once

#include "CoreTypes.h"

/** A module of the engine or the game. The engine owns module objects and destroys them at shut-down. */
class IModuleInterface
{
public:
	virtual ~IModuleInterface() {}
	/** Runs once, right after the module object was created. */
	virtual void StartupModule() {}
	virtual void PreUnloadCallback() {}
	virtual void PostLoadCallback() {}
	/** Runs before the module object is destroyed. */
	virtual void ShutdownModule() {}
	virtual bool SupportsDynamicReloading() { return true; }
	virtual bool SupportsAutomaticShutdown() { return true; }
	virtual bool IsGameModule() const { return false; }
};
