#pragma once

#include <map>
#include <string>

namespace FormFields
{
/**
 * The fields of an application/x-www-form-urlencoded body: '+' is a space, %XX a byte; a field
 * without '=' has an empty value; of fields with the same name the last counts.
 */
std::map<std::string, std::string> Parse(const std::string& Body);
} // namespace FormFields
