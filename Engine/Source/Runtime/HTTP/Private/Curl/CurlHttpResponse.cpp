#include "Curl/CurlHttpResponse.h"

#include "HttpHeaders.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
/** Reserving up front saves copies of large bodies; a lying length must not make us reserve gigabytes. */
constexpr uint64 MaxReservedContentBytes = 64ull * 1024 * 1024;
} // namespace

FCurlHttpResponse::FCurlHttpResponse(const FString& InURL)
    : URL(InURL)
{
}

FString FCurlHttpResponse::GetHeader(const FString& HeaderName) const
{
	return HttpHeaders::FindValue(Headers, HeaderName);
}

FString FCurlHttpResponse::GetContentAsString() const
{
	int32 Length = Content.Num();
	if (Length > 0 && Content[Length - 1] == 0)
	{
		--Length;
	}
	return UTF8ToFString(reinterpret_cast<const ANSICHAR*>(Content.GetData()), static_cast<size_t>(Length));
}

void FCurlHttpResponse::ReceiveHeaderLine(const char* Line, size_t Length)
{
	while (Length > 0 && (Line[Length - 1] == '\r' || Line[Length - 1] == '\n'))
	{
		--Length;
	}
	if (Length == 0)
	{
		return;
	}
	FString Text = UTF8ToFString(Line, Length);
	// A new status line starts a new reply (after an interim 1xx one): only the last reply's headers count.
	if (Text.StartsWith(TEXT("HTTP/"), ESearchCase::CaseSensitive))
	{
		Headers.Reset();
		return;
	}
	FString Name;
	FString Value;
	if (Text.Split(TEXT(":"), &Name, &Value, ESearchCase::CaseSensitive) &&
	    Name.TrimStartAndEnd().Equals(TEXT("Content-Length"), ESearchCase::IgnoreCase))
	{
		const uint64 Declared = std::strtoull(FStringToUTF8(Value).c_str(), nullptr, 10);
		Content.Reserve(static_cast<int32>(std::min(Declared, MaxReservedContentBytes)));
	}
	Headers.Add(MoveTemp(Text));
}

bool FCurlHttpResponse::ReceiveContent(const char* Data, size_t Length)
{
	if (Length > static_cast<size_t>(std::numeric_limits<int32>::max() - Content.Num()))
	{
		return false;
	}
	Content.Append(reinterpret_cast<const uint8*>(Data), static_cast<int32>(Length));
	return true;
}
