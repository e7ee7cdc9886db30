#pragma once

#include "CoreTypes.h"

#include <type_traits>

/** Stores a value of an unscoped enum in one byte, so that records keep their layout whatever the enum's own size. */
template <class TEnum>
class TEnumAsByte
{
	static_assert(std::is_enum_v<TEnum>, "TEnumAsByte holds enum values");

public:
	using EnumType = TEnum;

	TEnumAsByte() = default;
	TEnumAsByte(TEnum InValue)
	    : Value(static_cast<uint8>(InValue))
	{
	}

	operator TEnum() const { return static_cast<TEnum>(Value); }
	TEnum GetValue() const { return static_cast<TEnum>(Value); }
	uint8 GetIntValue() const { return Value; }
	bool operator==(TEnum Other) const { return Value == static_cast<uint8>(Other); }
	bool operator==(const TEnumAsByte& Other) const { return Value == Other.Value; }

private:
	uint8 Value;
};
