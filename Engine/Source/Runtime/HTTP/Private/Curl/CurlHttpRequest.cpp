#include "Curl/CurlHttpRequest.h"

#include "Curl/CurlEasyHandlePool.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "HttpUrl.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace
{
bool HasLineBreak(const FString& Text)
{
	return Text.Contains(TEXT("\r"), ESearchCase::CaseSensitive) ||
	       Text.Contains(TEXT("\n"), ESearchCase::CaseSensitive);
}

bool IsHeaderNameValid(const FString& Name)
{
	return !Name.IsEmpty() && !HasLineBreak(Name) && !Name.Contains(TEXT(":"), ESearchCase::CaseSensitive) &&
	       !Name.Contains(TEXT(" "), ESearchCase::CaseSensitive);
}

/** Whether Text is an HTTP token, all a method may be: anything else would rewrite the request line. */
bool IsToken(const FString& Text)
{
	if (Text.IsEmpty())
	{
		return false;
	}
	for (const TCHAR Ch : Text)
	{
		const bool bLetterOrDigit =
		    (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'a' && Ch <= u'z') || (Ch >= u'0' && Ch <= u'9');
		constexpr std::basic_string_view<TCHAR> Symbols = TEXT("!#$%&'*+-.^_`|~");
		if (!bLetterOrDigit && Symbols.find(Ch) == Symbols.npos)
		{
			return false;
		}
	}
	return true;
}

long SecondsToMilliseconds(float Seconds)
{
	return Seconds > 0.0f ? static_cast<long>(std::ceil(static_cast<double>(Seconds) * 1000.0)) : 0L;
}
} // namespace

FCurlHttpRequest::FCurlHttpRequest() = default;

FCurlHttpRequest::~FCurlHttpRequest()
{
	ReleaseTransfer();
}

FHttpResponsePtr FCurlHttpRequest::GetResponse() const
{
	// A response exists once the server's status line has arrived; in flight it is not ours to read yet.
	if (Status == EHttpRequestStatus::Processing || !Response.IsValid() || Response->GetResponseCode() == 0)
	{
		return nullptr;
	}
	return Response;
}

bool FCurlHttpRequest::ProcessRequest()
{
	if (Status == EHttpRequestStatus::Processing)
	{
		UE_LOG(LogHttp, Warning, TEXT("A request to %s was started again while it is in flight"), *URL);
		return false;
	}
	FHttpModule& Module = FHttpModule::Get();
	FString Refusal;
	if (!Module.IsHttpEnabled())
	{
		Refusal = TEXT("HTTP is turned off (bEnableHttp)");
	}
	else if (URL.IsEmpty())
	{
		Refusal = TEXT("the request has no URL");
	}
	else if (!Module.IsURLAllowed(URL))
	{
		Refusal = TEXT("its domain is not among the AllowedDomains");
	}
	else
	{
		SetupTransfer(Refusal);
	}
	if (!Refusal.IsEmpty())
	{
		RefuseStart(Refusal);
		return false;
	}
	MarkStarted();
	Module.GetHttpManager().AddThreadedRequest(
	    StaticCastSharedRef<FCurlHttpRequest>(TSharedRef<IHttpRequest, ESPMode::ThreadSafe>(AsShared())));
	return true;
}

bool FCurlHttpRequest::SetupTransfer(FString& OutError)
{
	ReleaseTransfer();
	FString Scheme;
	FString Host;
	if (!HttpUrl::ParseHttpUrl(URL, Scheme, Host))
	{
		OutError = TEXT("its URL is not an absolute http or https URL");
		return false;
	}
	if (!IsToken(Verb))
	{
		OutError = TEXT("its verb is not an HTTP token");
		return false;
	}
	for (const FHeader& Header : Headers)
	{
		// A line break would let a value smuggle further headers into the request.
		if (!IsHeaderNameValid(Header.Name) || HasLineBreak(Header.Value))
		{
			OutError = TEXT("a header name or value is malformed");
			return false;
		}
	}
	EasyHandle = FCurlEasyHandlePool::Get().Acquire();
	if (!EasyHandle)
	{
		OutError = TEXT("the transfer could not be created");
		return false;
	}

	for (const FHeader& Header : Headers)
	{
		// "Name;" is curl's way of sending a header with an empty value.
		const FString Line = Header.Value.IsEmpty() ? Header.Name + TEXT(";") : Header.Name + TEXT(": ") + Header.Value;
		HeaderList = curl_slist_append(HeaderList, FStringToUTF8(Line).c_str());
	}
	// Only what the caller set and what HTTP itself needs (Host, Content-Length): none of curl's
	// defaults, and no "Expect: 100-continue" round trip before larger bodies.
	for (const char* Default : {"Accept", "Content-Type", "Expect"})
	{
		const FString Name = UTF8ToFString(Default, std::strlen(Default));
		if (!Headers.ContainsByPredicate([&](const FHeader& Header)
		                                 { return Header.Name.Equals(Name, ESearchCase::IgnoreCase); }))
		{
			HeaderList = curl_slist_append(HeaderList, (std::string(Default) + ":").c_str());
		}
	}
	if (!HeaderList)
	{
		OutError = TEXT("the headers could not be set up");
		return false;
	}

	const FHttpModule& Module = FHttpModule::Get();
	const int64 MaxBodySize = Module.GetHttpMaxResponseBodySize();
	Response = MakeShared<FCurlHttpResponse, ESPMode::ThreadSafe>(URL, static_cast<uint64>(MaxBodySize));
	TransferResult = CURLE_OK;
	ErrorBuffer[0] = 0;
	const std::string Utf8Url = FStringToUTF8(URL);
	bool bOk = curl_easy_setopt(EasyHandle, CURLOPT_URL, Utf8Url.c_str()) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_PRIVATE, this) == CURLE_OK;
	// Signals would reach the whole game; time-outs of name look-ups go through curl's resolver thread.
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_ERRORBUFFER, ErrorBuffer) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_HTTPHEADER, HeaderList) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_TIMEOUT_MS, SecondsToMilliseconds(Module.GetHttpTimeout())) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_CONNECTTIMEOUT_MS,
	                        SecondsToMilliseconds(Module.GetHttpConnectionTimeout())) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_WRITEFUNCTION, &FCurlHttpRequest::ReceiveBody) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_WRITEDATA, this) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_HEADERFUNCTION, &FCurlHttpRequest::ReceiveHeader) == CURLE_OK;
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_HEADERDATA, this) == CURLE_OK;
	// Ends the transfer as soon as the announced length is too long; bodies without one are held to
	// the limit as they arrive (ReceiveContent).
	bOk &= curl_easy_setopt(EasyHandle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodySize)) == CURLE_OK;

	const bool bSendsBody = Verb != TEXT("GET") && Verb != TEXT("HEAD");
	if (Verb == TEXT("GET"))
	{
		bOk &= curl_easy_setopt(EasyHandle, CURLOPT_HTTPGET, 1L) == CURLE_OK;
	}
	else if (Verb == TEXT("HEAD"))
	{
		bOk &= curl_easy_setopt(EasyHandle, CURLOPT_NOBODY, 1L) == CURLE_OK;
	}
	else
	{
		bOk &= curl_easy_setopt(EasyHandle, CURLOPT_POST, 1L) == CURLE_OK;
		if (Verb != TEXT("POST"))
		{
			bOk &= curl_easy_setopt(EasyHandle, CURLOPT_CUSTOMREQUEST, FStringToUTF8(Verb).c_str()) == CURLE_OK;
		}
	}
	if (bSendsBody)
	{
		// The payload stays untouched while the request is in flight, so curl may read it in place.
		bOk &= curl_easy_setopt(EasyHandle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Payload.Num())) ==
		       CURLE_OK;
		bOk &= curl_easy_setopt(EasyHandle, CURLOPT_POSTFIELDS,
		                        Payload.IsEmpty() ? "" : reinterpret_cast<const char*>(Payload.GetData())) == CURLE_OK;
	}
	if (!bOk)
	{
		OutError = TEXT("the transfer could not be set up");
		ReleaseTransfer();
		return false;
	}
	return true;
}

void FCurlHttpRequest::RefuseStart(const FString& Reason)
{
	UE_LOG(LogHttp, Log, TEXT("A request to %s was refused: %s"), *URL, *Reason);
	ReleaseTransfer();
	Response.Reset();
	MarkFinished(EHttpRequestStatus::Failed);
	// Keep ourselves alive through the completion: its handler may drop the last reference to us.
	const FHttpRequestPtr Self = AsShared();
	CompleteDelegate.ExecuteIfBound(Self, nullptr, false);
}

void FCurlHttpRequest::OnTransferDone(CURLcode Result)
{
	TransferResult = Result;
	long Code = 0;
	curl_easy_getinfo(EasyHandle, CURLINFO_RESPONSE_CODE, &Code);
	Response->SetResponseCode(static_cast<int32>(Code));
	// Released here rather than in the frame that delivers the completion: it is the costliest step of a request.
	ReleaseTransfer();
}

void FCurlHttpRequest::FinishRequest()
{
	const bool bConnected = TransferResult == CURLE_OK;
	if (TransferResult == CURLE_FILESIZE_EXCEEDED || (Response.IsValid() && Response->HasExceededMaxContent()))
	{
		UE_LOG(LogHttp, Log, TEXT("A request to %s failed: its response body is longer than HttpMaxResponseBodySize"),
		       *URL);
	}
	else if (!bConnected)
	{
		UE_LOG(LogHttp, Log, TEXT("A request to %s failed: %hs"), *URL,
		       ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(TransferResult));
	}
	MarkFinished(bConnected ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed);
	const FHttpRequestPtr Self = AsShared();
	CompleteDelegate.ExecuteIfBound(Self, GetResponse(), bConnected);
}

void FCurlHttpRequest::ReleaseTransfer()
{
	if (EasyHandle)
	{
		FCurlEasyHandlePool::Get().Release(EasyHandle);
		EasyHandle = nullptr;
	}
	if (HeaderList)
	{
		curl_slist_free_all(HeaderList);
		HeaderList = nullptr;
	}
}

size_t FCurlHttpRequest::ReceiveBody(char* Data, size_t Size, size_t Count, void* UserData)
{
	FCurlHttpRequest* Request = static_cast<FCurlHttpRequest*>(UserData);
	const size_t Length = Size * Count;
	// Anything short of the full length makes curl end the transfer with a write error.
	return Request->Response->ReceiveContent(Data, Length) ? Length : 0;
}

size_t FCurlHttpRequest::ReceiveHeader(char* Data, size_t Size, size_t Count, void* UserData)
{
	FCurlHttpRequest* Request = static_cast<FCurlHttpRequest*>(UserData);
	const size_t Length = Size * Count;
	Request->Response->ReceiveHeaderLine(Data, Length);
	return Length;
}
