#pragma once

#include "Interfaces/IHttpRequest.h"

DECLARE_LOG_CATEGORY_EXTERN(LogHttp, Log, All)

/**
 * The set-up part that every kind of request shares: URL, verb, headers, content and the
 * completion delegate. Set-up is refused, with a warning, while the request is in flight: the
 * transfer reads it from the HTTP thread.
 */
class FHttpRequestCommon : public IHttpRequest
{
public:
	FString GetURL() const override { return URL; }
	FString GetHeader(const FString& HeaderName) const override;
	TArray<FString> GetAllHeaders() const override;
	FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	uint64 GetContentLength() const override { return static_cast<uint64>(Payload.Num()); }
	const TArray<uint8>& GetContent() const override { return Payload; }

	FString GetVerb() const override { return Verb; }
	void SetVerb(const FString& InVerb) override;
	void SetURL(const FString& InURL) override;
	void SetContent(const TArray<uint8>& ContentPayload) override;
	void SetContentAsString(const FString& ContentString) override;
	void SetHeader(const FString& HeaderName, const FString& HeaderValue) override;

	FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
	EHttpRequestStatus::Type GetStatus() const override { return Status; }
	float GetElapsedTime() const override;

protected:
	/** Whether set-up may change now; warns when it may not. */
	bool CanChangeSetup(const TCHAR* What) const;
	void MarkStarted();
	void MarkFinished(EHttpRequestStatus::Type FinalStatus);

	struct FHeader
	{
		FString Name;
		FString Value;
	};

	FString URL;
	FString Verb = TEXT("GET");
	TArray<FHeader> Headers;
	TArray<uint8> Payload;
	FHttpRequestCompleteDelegate CompleteDelegate;
	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	double StartTime = 0.0;
	double EndTime = 0.0;
};
