#pragma once

#include <cstddef>
#include <string>

/**
 * A login reply as the school service sends it (Result, Message, a full profile: about 750 bytes),
 * followed by members that no record field takes (strings with escapes and accented letters,
 * numbers, literals, small objects and arrays) until the body holds about TargetBytes.
 */
std::string MakeLoginReplyBody(size_t TargetBytes);
