/*
 * Shuts the engine loop down after the last test, but only if the process got through PreInit.
 */
#include "EngineExitEnvironment.h"

#include "LaunchEngineLoop.h"

void FEngineExitEnvironment::TearDown()
{
	if (GEngineLoop.IsPreInitDone())
	{
		GEngineLoop.Exit();
	}
}
