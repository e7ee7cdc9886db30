#pragma once

#include "CoreMinimal.h"

namespace HttpHeaders
{
/** The value of the first "Name: Value" line whose name equals HeaderName ignoring ASCII case; empty when none. */
FString FindValue(const TArray<FString>& Lines, const FString& HeaderName);
} // namespace HttpHeaders
