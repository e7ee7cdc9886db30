// The game executable's entry point.

#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"

int main(int ArgC, char** ArgV)
{
	const FString CommandLine = FCommandLine::BuildFromArgV(ArgC, ArgV);
	// A nonzero result becomes the process's exit code, and neither Init nor Exit runs then.
	if (const int32 Error = GEngineLoop.PreInit(*CommandLine))
	{
		return Error;
	}
	GEngineLoop.Init();
	GEngineLoop.Exit();
	return 0;
}
