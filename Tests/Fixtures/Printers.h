#pragma once

#include "CoreMinimal.h"

#include <ostream>

/** Lets GoogleTest print engine values in failure messages. */
void PrintTo(const FString& Value, std::ostream* Out);
void PrintTo(const FName& Value, std::ostream* Out);
void PrintTo(const TArray<FString>& Value, std::ostream* Out);

/** UTF-8 text of a string, for comparisons against byte literals. */
std::string Utf8(const FString& Value);
