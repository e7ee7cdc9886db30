/*
 * Turns the body of a form post into a map of names to values, cutting at '&' and the first '='
 * before decoding, so that an encoded separator stays part of its value.
 */
#include "FormFields.h"

namespace
{
int HexValue(char Ch)
{
	if (Ch >= '0' && Ch <= '9')
	{
		return Ch - '0';
	}
	if (Ch >= 'A' && Ch <= 'F')
	{
		return Ch - 'A' + 10;
	}
	if (Ch >= 'a' && Ch <= 'f')
	{
		return Ch - 'a' + 10;
	}
	return -1;
}

std::string Decode(const std::string& Text)
{
	std::string Out;
	Out.reserve(Text.size());
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char Ch = Text[Index];
		if (Ch == '+')
		{
			Out.push_back(' ');
		}
		else if (Ch == '%' && Index + 2 < Text.size() && HexValue(Text[Index + 1]) >= 0 &&
		         HexValue(Text[Index + 2]) >= 0)
		{
			// "%2B" gives 2 * 16 + 11 = 43, which is '+'. A '%' without two hex digits after it is
			// kept as it stands, so "%4" stays "%4".
			Out.push_back(static_cast<char>(HexValue(Text[Index + 1]) * 16 + HexValue(Text[Index + 2])));
			Index += 2;
		}
		else
		{
			Out.push_back(Ch);
		}
	}
	return Out;
}
} // namespace

std::map<std::string, std::string> FormFields::Parse(const std::string& Body)
{
	std::map<std::string, std::string> Fields;
	size_t Start = 0;
	while (Start <= Body.size())
	{
		size_t End = Body.find('&', Start);
		if (End == std::string::npos)
		{
			End = Body.size();
		}
		const std::string Field = Body.substr(Start, End - Start);
		if (!Field.empty())
		{
			const size_t Equals = Field.find('=');
			const std::string Name = Field.substr(0, Equals);
			Fields[Decode(Name)] = Equals == std::string::npos ? std::string() : Decode(Field.substr(Equals + 1));
		}
		// After the last field End is the body's size, so Start passes it and the loop ends.
		Start = End + 1;
	}
	return Fields;
}
