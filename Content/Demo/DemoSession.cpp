#include "Demo/DemoSession.h"

#include "HAL/PlatformMisc.h"

#include <cstdio>

FDemoSession& FDemoSession::Get()
{
	static FDemoSession Session;
	return Session;
}

void FDemoSession::Step(const FString& Line)
{
	std::printf("%2d. %s\n", ++StepNumber, FStringToUTF8(Line).c_str());
	std::fflush(stdout);
}

void FDemoSession::Fail(const FString& What, const FString& Why)
{
	if (bFailed)
	{
		return;
	}
	bFailed = true;
	std::fprintf(stderr, "Korvanthade: %s failed: %s\n", FStringToUTF8(What).c_str(), FStringToUTF8(Why).c_str());
	std::fflush(stderr);
	FPlatformMisc::RequestExitWithStatus(1);
}

void FDemoSession::Finish()
{
	std::printf("The session went through.\n");
	std::fflush(stdout);
	FPlatformMisc::RequestExitWithStatus(0);
}
