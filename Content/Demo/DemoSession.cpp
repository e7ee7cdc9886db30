/*
 * Holds the one session object that main and the content share, and writes its transcript: steps
 * to standard output, a failure to standard error. Fail and Finish only request the exit, so their
 * callers go on running and must return by themselves. Step and Fail print text as given; callers
 * pass outside text through Printable or PrintableUrl first.
 */
#include "Demo/DemoSession.h"

#include "HAL/PlatformMisc.h"

#include <cstdio>

FDemoSession& FDemoSession::Get()
{
	static FDemoSession Session;
	return Session;
}

FString FDemoSession::Printable(const FString& Text)
{
	constexpr int32 MaxLength = 200;
	FString Result;
	for (TCHAR Ch : Text.Left(MaxLength))
	{
		Result.AppendChar(Ch < 0x20 || Ch == 0x7F ? TCHAR(u'?') : Ch);
	}
	return Text.Len() > MaxLength ? Result + TEXT("...") : Result;
}

FString FDemoSession::PrintableUrl(const FString& Url)
{
	const int32 SchemeEnd = Url.Find(TEXT("://"), ESearchCase::CaseSensitive);
	const int32 AuthorityStart = SchemeEnd == INDEX_NONE ? 0 : SchemeEnd + 3;
	int32 AuthorityEnd = Url.Len();
	for (int32 Index = AuthorityStart; Index < Url.Len(); ++Index)
	{
		if (Url[Index] == u'/' || Url[Index] == u'?' || Url[Index] == u'#')
		{
			AuthorityEnd = Index;
			break;
		}
	}
	const FString Authority = Url.Mid(AuthorityStart, AuthorityEnd - AuthorityStart);
	const int32 At = Authority.Find(TEXT("@"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	const FString Host = At == INDEX_NONE ? Authority : Authority.Mid(At + 1);
	return Printable(Url.Left(AuthorityStart) + Host + Url.Mid(AuthorityEnd));
}

void FDemoSession::Step(const FString& Line)
{
	std::printf("%2d. %s\n", ++StepNumber, FStringToUTF8(Line).c_str());
	std::fflush(stdout);
}

void FDemoSession::Fail(const FString& What, const FString& Why)
{
	// Only the first failure is reported, since later ones may just follow from it.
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
