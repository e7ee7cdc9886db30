#pragma once

#include "CoreTypes.h"

#include <string_view>

/**
 * Chooses, while a tree is read, which values go into it. A value left out is still read and
 * checked, so a text that is not valid JSON fails alike with or without a filter; it only costs no
 * memory. The filter given to a read applies to the members or elements of the top-level value.
 */
class IJsonReadFilter
{
public:
	/** The filter for the value of the member named Name, or null to leave the member out. */
	virtual const IJsonReadFilter* FilterMember(std::u16string_view Name) const = 0;
	/** The filter for the array element at Index, or null to leave the element out. */
	virtual const IJsonReadFilter* FilterElement(int32 Index) const = 0;

protected:
	~IJsonReadFilter() = default;
};
