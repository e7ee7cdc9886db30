#include "HttpUrl.h"

namespace
{
/** Letters, digits, '+', '-' and '.': what a URL scheme is made of. */
bool IsSchemeChar(TCHAR Ch)
{
	return (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'0' && Ch <= u'9') || Ch == u'+' ||
	       Ch == u'-' || Ch == u'.';
}
} // namespace

bool HttpUrl::ParseHttpUrl(const FString& URL, FString& OutScheme, FString& OutHost)
{
	// Blanks and control characters are never part of a URL; the transport would refuse it anyway.
	for (const TCHAR Ch : URL)
	{
		if (Ch <= u' ' || Ch == 0x7F)
		{
			return false;
		}
	}
	const int32 SchemeEnd = URL.Find(TEXT("://"), ESearchCase::CaseSensitive);
	if (SchemeEnd <= 0)
	{
		return false;
	}
	for (int32 Index = 0; Index < SchemeEnd; ++Index)
	{
		if (!IsSchemeChar(URL[Index]))
		{
			return false;
		}
	}
	OutScheme = URL.Left(SchemeEnd).ToLower();
	if (!(OutScheme == TEXT("http") || OutScheme == TEXT("https")))
	{
		return false;
	}

	// The authority runs to the first '/', '?' or '#'; user information before its last '@' is no host.
	const int32 AuthorityStart = SchemeEnd + 3;
	int32 AuthorityEnd = AuthorityStart;
	while (AuthorityEnd < URL.Len() && URL[AuthorityEnd] != u'/' && URL[AuthorityEnd] != u'?' &&
	       URL[AuthorityEnd] != u'#')
	{
		++AuthorityEnd;
	}
	FString Authority = URL.Mid(AuthorityStart, AuthorityEnd - AuthorityStart);
	const int32 At = Authority.Find(TEXT("@"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (At != INDEX_NONE)
	{
		Authority = Authority.Mid(At + 1);
	}

	FString Port;
	if (Authority.StartsWith(TEXT("[")))
	{
		const int32 Close = Authority.Find(TEXT("]"), ESearchCase::CaseSensitive);
		if (Close == INDEX_NONE || (Close + 1 < Authority.Len() && Authority[Close + 1] != u':'))
		{
			return false;
		}
		OutHost = Authority.Mid(1, Close - 1);
		Port = Authority.Mid(Close + 2);
	}
	else
	{
		const int32 Colon = Authority.Find(TEXT(":"), ESearchCase::CaseSensitive);
		OutHost = Colon == INDEX_NONE ? Authority : Authority.Left(Colon);
		Port = Colon == INDEX_NONE ? FString() : Authority.Mid(Colon + 1);
	}
	if (OutHost.IsEmpty() || OutHost.Contains(TEXT("["), ESearchCase::CaseSensitive) ||
	    OutHost.Contains(TEXT("]"), ESearchCase::CaseSensitive))
	{
		return false;
	}
	int32 PortNumber = 0;
	for (const TCHAR Ch : Port)
	{
		PortNumber = FChar::IsDigit(Ch) ? PortNumber * 10 + (Ch - u'0') : 65536;
		if (PortNumber > 65535)
		{
			return false;
		}
	}
	OutHost = OutHost.ToLower();
	return true;
}

bool HttpUrl::IsHostInDomain(const FString& Host, const FString& Domain)
{
	if (Domain.IsEmpty())
	{
		return false;
	}
	// A leading dot in the setting means the same as none: the domain and its subdomains.
	const FString Bare = Domain.StartsWith(TEXT(".")) ? Domain.Mid(1) : Domain;
	return Host.Equals(Bare, ESearchCase::IgnoreCase) ||
	       (Host.Len() > Bare.Len() && Host.EndsWith(TEXT(".") + Bare, ESearchCase::IgnoreCase));
}
