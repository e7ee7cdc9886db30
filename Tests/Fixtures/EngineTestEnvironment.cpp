#include "EngineTestEnvironment.h"

#include "LaunchEngineLoop.h"

void FEngineTestEnvironment::EnsureStarted(const TCHAR* ExtraCommandLine)
{
	if (!GEngineLoop.IsPreInitDone())
	{
		GEngineLoop.PreInit(ExtraCommandLine);
	}
}
