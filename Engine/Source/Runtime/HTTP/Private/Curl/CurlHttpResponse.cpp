#include "Curl/CurlHttpResponse.h"

#include "HttpHeaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <strings.h>

namespace
{
/** Reserving up front saves copies of large bodies; a lying length must not make us reserve gigabytes. */
constexpr uint64 MaxReservedContentBytes = 64ull * 1024 * 1024;
} // namespace

FCurlHttpResponse::FCurlHttpResponse(const FString& InURL, uint64 InMaxContentBytes)
    : URL(InURL)
    , MaxContentBytes(InMaxContentBytes)
{
}

FString FCurlHttpResponse::GetHeader(const FString& HeaderName) const
{
	return HttpHeaders::FindValue(GetAllHeaders(), HeaderName);
}

TArray<FString> FCurlHttpResponse::GetAllHeaders() const
{
	TArray<FString> Lines;
	size_t Start = 0;
	while (Start < RawHeaders.size())
	{
		const size_t End = RawHeaders.find('\n', Start);
		Lines.Add(UTF8ToFString(RawHeaders.data() + Start, End - Start));
		Start = End + 1;
	}
	return Lines;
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
	// A new status line starts a new reply (after an interim 1xx one): only the last reply's headers count.
	if (Length >= 5 && std::memcmp(Line, "HTTP/", 5) == 0)
	{
		RawHeaders.clear();
		return;
	}
	static constexpr char ContentLength[] = "content-length:";
	constexpr size_t ContentLengthSize = sizeof(ContentLength) - 1;
	if (Length > ContentLengthSize && strncasecmp(Line, ContentLength, ContentLengthSize) == 0)
	{
		const std::string Value(Line + ContentLengthSize, Length - ContentLengthSize);
		uint64 Reserved = std::min<uint64>(std::strtoull(Value.c_str(), nullptr, 10), MaxReservedContentBytes);
		if (MaxContentBytes > 0)
		{
			Reserved = std::min(Reserved, MaxContentBytes);
		}
		try
		{
			Content.Reserve(static_cast<int32>(Reserved));
		}
		catch (const std::bad_alloc&)
		{
			// Only a saving; the body still arrives piece by piece.
		}
	}
	// Kept as the bytes came: the HTTP thread does not build text the game thread may never ask for.
	RawHeaders.append(Line, Length);
	RawHeaders.push_back('\n');
}

bool FCurlHttpResponse::ReceiveContent(const char* Data, size_t Length)
{
	const uint64 Kept = static_cast<uint64>(Content.Num());
	if (MaxContentBytes > 0 && Length > MaxContentBytes - Kept)
	{
		bExceededMaxContent = true;
		return false;
	}
	if (Length > static_cast<size_t>(std::numeric_limits<int32>::max() - Content.Num()))
	{
		return false;
	}
	// An exception must not cross curl's C frames; a body we cannot hold fails its transfer instead.
	try
	{
		Content.Append(reinterpret_cast<const uint8*>(Data), static_cast<int32>(Length));
	}
	catch (const std::bad_alloc&)
	{
		return false;
	}
	return true;
}
