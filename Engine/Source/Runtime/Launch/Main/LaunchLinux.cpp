// The game executable's entry point.

#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"

int main(int ArgC, char** ArgV)
{
	const FString CommandLine = FCommandLine::BuildFromArgV(ArgC, ArgV);
	return GEngineLoop.PreInit(*CommandLine);
}
