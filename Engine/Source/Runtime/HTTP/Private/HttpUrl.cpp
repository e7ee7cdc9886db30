#include "HttpUrl.h"

#include <curl/curl.h>

#include <cstring>

namespace
{
bool GetPart(CURLU* Url, CURLUPart Part, FString& OutText)
{
	char* Text = nullptr;
	if (curl_url_get(Url, Part, &Text, 0) != CURLUE_OK || !Text)
	{
		return false;
	}
	OutText = UTF8ToFString(Text, std::strlen(Text)).ToLower();
	curl_free(Text);
	return true;
}
} // namespace

bool HttpUrl::ParseHttpUrl(const FString& URL, FString& OutScheme, FString& OutHost)
{
	CURLU* Url = curl_url();
	if (!Url)
	{
		return false;
	}
	const std::string Utf8 = FStringToUTF8(URL);
	// A zero character would cut the URL short for the parser and hide the rest from the checks.
	bool bParsed = Utf8.find('\0') == std::string::npos &&
	               curl_url_set(Url, CURLUPART_URL, Utf8.c_str(), 0) == CURLUE_OK &&
	               GetPart(Url, CURLUPART_SCHEME, OutScheme) && GetPart(Url, CURLUPART_HOST, OutHost);
	curl_url_cleanup(Url);
	if (!bParsed || !(OutScheme == TEXT("http") || OutScheme == TEXT("https")) || OutHost.IsEmpty())
	{
		return false;
	}
	if (OutHost.StartsWith(TEXT("[")) && OutHost.EndsWith(TEXT("]")))
	{
		OutHost = OutHost.Mid(1, OutHost.Len() - 2);
	}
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
