#pragma once

#include "Delegates/Delegate.h"
#include "HttpFwd.h"
#include "Interfaces/IHttpBase.h"

namespace EHttpRequestStatus
{
enum Type
{
	NotStarted,
	Processing,
	/** Finished without a complete exchange with the server, or refused before it started. */
	Failed,
	/** Finished with the server's complete reply, whatever its status code. */
	Succeeded,
};

inline const TCHAR* ToString(Type Status)
{
	switch (Status)
	{
		case NotStarted:
			return TEXT("NotStarted");
		case Processing:
			return TEXT("Processing");
		case Failed:
			return TEXT("Failed");
		default:
			return TEXT("Succeeded");
	}
}
} // namespace EHttpRequestStatus

/**
 * Completion of a request: the request, its response (null when there is none) and whether the
 * exchange with the server completed. The delegate guards its binding with its own lock, held
 * while the bound function runs.
 */
DECLARE_TS_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr, FHttpResponsePtr, bool);

/**
 * One HTTP request. Set it up, bind the completion and start it with ProcessRequest; the HTTP
 * layer keeps a started request alive until it completes. Completions run on the game thread:
 * during the HTTP manager's tick, or inside ProcessRequest when the start is refused. Set-up
 * functions are for the thread that owns the request, before it is started.
 */
class IHttpRequest : public IHttpBase, public TSharedFromThis<IHttpRequest, ESPMode::ThreadSafe>
{
public:
	/** The verb, upper case; "GET" until one is set. */
	virtual FString GetVerb() const = 0;
	/** Stored upper case. */
	virtual void SetVerb(const FString& Verb) = 0;
	virtual void SetURL(const FString& URL) = 0;
	virtual void SetContent(const TArray<uint8>& ContentPayload) = 0;
	/** Sent as UTF-8. */
	virtual void SetContentAsString(const FString& ContentString) = 0;
	/** Sets or replaces a header; names ignore ASCII case. */
	virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) = 0;

	/**
	 * Starts the request and returns at once. Returns false when the start is refused (HTTP turned
	 * off, an empty URL, a domain the settings do not allow, a set-up that failed); the completion
	 * has then already run, not connected and without a response. The one exception: starting a
	 * request that is still in flight also returns false, but runs no completion and leaves the
	 * request as it is; it completes once, when its first start ends. (Under bUseNullHttp every
	 * start is accepted and nothing ever completes.)
	 */
	virtual bool ProcessRequest() = 0;
	virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;

	virtual EHttpRequestStatus::Type GetStatus() const = 0;
	/** The response once the request has one; null before and when there is none. */
	virtual FHttpResponsePtr GetResponse() const = 0;
	/** Seconds from the start to the completion (or to now while it runs). */
	virtual float GetElapsedTime() const = 0;
};
