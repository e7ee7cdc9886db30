/*
 * Keeps a request's set-up and its clock. Each setter asks CanChangeSetup first and changes
 * nothing while the status is Processing, so a finished request can be set up again. MarkStarted
 * closes that gate and starts the clock; MarkFinished stores the final status and stops it.
 */
#include "HttpRequestCommon.h"

#include "HAL/PlatformMisc.h"

DEFINE_LOG_CATEGORY(LogHttp)

FString FHttpRequestCommon::GetHeader(const FString& HeaderName) const
{
	const FHeader* Found = Headers.FindByPredicate([&](const FHeader& Header)
	                                               { return Header.Name.Equals(HeaderName, ESearchCase::IgnoreCase); });
	// A header that was never set and one set to an empty value look the same here.
	return Found ? Found->Value : FString();
}

TArray<FString> FHttpRequestCommon::GetAllHeaders() const
{
	TArray<FString> Lines;
	for (const FHeader& Header : Headers)
	{
		Lines.Add(Header.Name + TEXT(": ") + Header.Value);
	}
	return Lines;
}

void FHttpRequestCommon::SetVerb(const FString& InVerb)
{
	if (CanChangeSetup(TEXT("verb")))
	{
		Verb = InVerb.ToUpper();
	}
}

void FHttpRequestCommon::SetURL(const FString& InURL)
{
	if (CanChangeSetup(TEXT("URL")))
	{
		URL = InURL;
	}
}

void FHttpRequestCommon::SetContent(const TArray<uint8>& ContentPayload)
{
	if (CanChangeSetup(TEXT("content")))
	{
		Payload = ContentPayload;
	}
}

void FHttpRequestCommon::SetContentAsString(const FString& ContentString)
{
	if (CanChangeSetup(TEXT("content")))
	{
		const FTCHARToUTF8 Converted(ContentString);
		// The length counts UTF-8 bytes, not characters, and leaves out the terminating zero: "é"
		// becomes a payload of two bytes.
		Payload = TArray<uint8>(reinterpret_cast<const uint8*>(Converted.Get()), Converted.Length());
	}
}

void FHttpRequestCommon::SetHeader(const FString& HeaderName, const FString& HeaderValue)
{
	if (!CanChangeSetup(TEXT("header")))
	{
		return;
	}
	// Replacing in place keeps one entry per name: setting "accept" after "Accept" changes the
	// value and keeps the first spelling.
	FHeader* Existing = Headers.FindByPredicate([&](const FHeader& Header)
	                                            { return Header.Name.Equals(HeaderName, ESearchCase::IgnoreCase); });
	if (Existing)
	{
		Existing->Value = HeaderValue;
	}
	else
	{
		Headers.Add(FHeader{HeaderName, HeaderValue});
	}
}

float FHttpRequestCommon::GetElapsedTime() const
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		return 0.0f;
	}
	// In flight the time runs on; afterwards EndTime holds it still: started at 10.0 and finished
	// at 12.5 gives 2.5 until the next start.
	const double End = Status == EHttpRequestStatus::Processing ? FPlatformTime::Seconds() : EndTime;
	return static_cast<float>(End - StartTime);
}

bool FHttpRequestCommon::CanChangeSetup(const TCHAR* What) const
{
	if (Status == EHttpRequestStatus::Processing)
	{
		UE_LOG(LogHttp, Warning, TEXT("The %s of a request cannot change while it is in flight"), What);
		return false;
	}
	return true;
}

void FHttpRequestCommon::MarkStarted()
{
	Status = EHttpRequestStatus::Processing;
	StartTime = FPlatformTime::Seconds();
	EndTime = StartTime;
}

void FHttpRequestCommon::MarkFinished(EHttpRequestStatus::Type FinalStatus)
{
	Status = FinalStatus;
	EndTime = FPlatformTime::Seconds();
}
