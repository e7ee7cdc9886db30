#pragma once

#include "CoreMinimal.h"

namespace HttpUrl
{
/**
 * Splits an absolute http or https URL into its lower-case scheme and its host (lower case, without
 * brackets, user information or port). False for anything else: no scheme, another scheme, no
 * host, a bad port, blanks or control characters anywhere.
 */
bool ParseHttpUrl(const FString& URL, FString& OutScheme, FString& OutHost);

/** Whether Host is Domain or one of its subdomains; ASCII case does not matter. */
bool IsHostInDomain(const FString& Host, const FString& Domain);
} // namespace HttpUrl
