#pragma once

#include "CoreTypes.h"

/** What a JSON reader found at the current position. */
enum class EJsonNotation : uint8
{
	ObjectStart,
	ObjectEnd,
	ArrayStart,
	ArrayEnd,
	Boolean,
	String,
	Number,
	Null,
	Error,
};
