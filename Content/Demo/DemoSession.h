#pragma once

#include "CoreMinimal.h"

/**
 * What the demo session knows outside its content: where the school service is, who plays, and how
 * the steps are reported. The password stays in memory only and is never printed. Game thread only.
 */
class FDemoSession
{
public:
	static FDemoSession& Get();

	/** The service's address without a trailing slash; each operation appends its route ("/login"). */
	FString ServiceBaseUrl;
	FString Username;
	FString Password;
	FString GameCode = TEXT("KORVANTHADE");

	FString OperationUrl(const TCHAR* Route) const { return ServiceBaseUrl + Route; }

	/**
	 * Text from the service as it may be printed: control characters become '?' and long text is
	 * cut, so that a reply cannot rewrite the terminal or flood it.
	 */
	static FString Printable(const FString& Text);
	/** A URL as it may be printed: without a user name or password written into it. */
	static FString PrintableUrl(const FString& Url);

	/** Prints one numbered line of the session's transcript. */
	void Step(const FString& Line);
	/** Prints why a step failed and ends the game with exit code 1. */
	void Fail(const FString& What, const FString& Why);
	/** Ends the game with exit code 0. */
	void Finish();
	bool HasFailed() const { return bFailed; }

	/** The loading screen reports that it was shown; the next level report consumes it. */
	void NoteLoadingScreen() { bLoadingScreenShown = true; }
	bool TakeLoadingScreenNote()
	{
		const bool bShown = bLoadingScreenShown;
		bLoadingScreenShown = false;
		return bShown;
	}

private:
	bool bLoadingScreenShown = false;
	int32 StepNumber = 0;
	bool bFailed = false;
};
