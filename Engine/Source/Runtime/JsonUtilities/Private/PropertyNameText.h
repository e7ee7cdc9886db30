#pragma once

#include "CoreMinimal.h"

#include <string_view>

class FProperty;

/**
 * The text of a property's name, without building a string per call. The view stays valid for the
 * calling thread's lifetime.
 */
std::u16string_view GetPropertyNameText(const FProperty* Property);
