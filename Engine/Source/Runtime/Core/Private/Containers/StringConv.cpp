/*
 * Converts text between UTF-8 and UTF-16 in both directions. Each append function decodes its
 * input one code point at a time and hands what is not plain ASCII to a helper that writes the
 * other encoding; the two converter constructors run them over a whole string into their own
 * Buffer. Malformed input never stops a conversion: it becomes '?' on the way to UTF-16 and U+FFFD
 * on the way to UTF-8.
 */
#include "Containers/StringConv.h"

#include <cstring>

namespace
{
constexpr char16_t ReplacementForInvalidUTF8 = u'?';
constexpr char32_t ReplacementForUnpairedSurrogate = 0xFFFD;

void AppendCodepoint(std::u16string& Out, char32_t Codepoint)
{
	if (Codepoint < 0x10000)
	{
		Out.push_back(static_cast<char16_t>(Codepoint));
	}
	else
	{
		// Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper bits 0x3D
		// give 0xD83D and lower ten bits 0x200 give 0xDE00.
		Codepoint -= 0x10000;
		Out.push_back(static_cast<char16_t>(0xD800 + (Codepoint >> 10)));
		Out.push_back(static_cast<char16_t>(0xDC00 + (Codepoint & 0x3FF)));
	}
}

void AppendUTF8(std::string& Out, char32_t Codepoint)
{
	if (Codepoint < 0x80)
	{
		Out.push_back(static_cast<char>(Codepoint));
	}
	else if (Codepoint < 0x800)
	{
		Out.push_back(static_cast<char>(0xC0 | (Codepoint >> 6)));
		Out.push_back(static_cast<char>(0x80 | (Codepoint & 0x3F)));
	}
	else if (Codepoint < 0x10000)
	{
		// Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC. Surrogates would be encoded
		// here too, so callers must replace them first.
		Out.push_back(static_cast<char>(0xE0 | (Codepoint >> 12)));
		Out.push_back(static_cast<char>(0x80 | ((Codepoint >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (Codepoint & 0x3F)));
	}
	else
	{
		Out.push_back(static_cast<char>(0xF0 | (Codepoint >> 18)));
		Out.push_back(static_cast<char>(0x80 | ((Codepoint >> 12) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | ((Codepoint >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (Codepoint & 0x3F)));
	}
}
} // namespace

void StringConv::AppendUTF8AsTCHAR(std::u16string& Out, const ANSICHAR* Src, size_t SrcLen)
{
	const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(Src);
	// Enough for the whole result, as no sequence yields more UTF-16 units than it has bytes.
	Out.reserve(Out.size() + SrcLen);
	size_t Index = 0;
	while (Index < SrcLen)
	{
		const unsigned char Lead = Bytes[Index];
		if (Lead < 0x80)
		{
			Out.push_back(Lead);
			++Index;
			continue;
		}
		// The allowed range of the second byte depends on the lead byte; this excludes overlong
		// forms, encoded surrogates and values above U+10FFFF (the Unicode well-formed table).
		int Extra = 0;
		unsigned char SecondMin = 0x80;
		unsigned char SecondMax = 0xBF;
		char32_t Codepoint = 0;
		if (Lead >= 0xC2 && Lead <= 0xDF)
		{
			Extra = 1;
			Codepoint = Lead & 0x1F;
		}
		else if (Lead >= 0xE0 && Lead <= 0xEF)
		{
			Extra = 2;
			Codepoint = Lead & 0x0F;
			SecondMin = Lead == 0xE0 ? 0xA0 : 0x80;
			SecondMax = Lead == 0xED ? 0x9F : 0xBF;
		}
		else if (Lead >= 0xF0 && Lead <= 0xF4)
		{
			Extra = 3;
			Codepoint = Lead & 0x07;
			SecondMin = Lead == 0xF0 ? 0x90 : 0x80;
			SecondMax = Lead == 0xF4 ? 0x8F : 0xBF;
		}
		else
		{
			// A stray continuation byte, or a lead that can start no valid sequence, costs one '?'
			// and one byte.
			Out.push_back(ReplacementForInvalidUTF8);
			++Index;
			continue;
		}
		size_t Next = Index + 1;
		bool bValid = true;
		for (int Continuation = 0; Continuation < Extra; ++Continuation, ++Next)
		{
			const unsigned char Min = Continuation == 0 ? SecondMin : 0x80;
			const unsigned char Max = Continuation == 0 ? SecondMax : 0xBF;
			if (Next >= SrcLen || Bytes[Next] < Min || Bytes[Next] > Max)
			{
				bValid = false;
				break;
			}
			Codepoint = (Codepoint << 6) | (Bytes[Next] & 0x3F);
		}
		// An ill-formed sequence yields one '?' and decoding resumes at the offending byte.
		if (bValid)
		{
			AppendCodepoint(Out, Codepoint);
		}
		else
		{
			Out.push_back(ReplacementForInvalidUTF8);
		}
		// Next has stopped at the rejected byte, which is then read again as a lead: E2 82 41
		// gives '?' and 'A'. It is at least Index + 1, so the loop always advances.
		Index = Next;
	}
}

void StringConv::AppendTCHARAsUTF8(std::string& Out, const TCHAR* Src, size_t SrcLen)
{
	// Only a starting size, since one unit can need three bytes.
	Out.reserve(Out.size() + SrcLen);
	for (size_t Index = 0; Index < SrcLen; ++Index)
	{
		const char32_t Unit = Src[Index];
		if (Unit < 0x80)
		{
			Out.push_back(static_cast<char>(Unit));
		}
		else if (Unit >= 0xD800 && Unit <= 0xDBFF && Index + 1 < SrcLen && Src[Index + 1] >= 0xDC00 &&
		         Src[Index + 1] <= 0xDFFF)
		{
			// Reverses the pair split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
			// extra increment skips the low half.
			AppendUTF8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Src[Index + 1] - 0xDC00));
			++Index;
		}
		else if (Unit >= 0xD800 && Unit <= 0xDFFF)
		{
			// Reached by a high half with no low half after it, or a low half on its own. Only
			// this unit is consumed.
			AppendUTF8(Out, ReplacementForUnpairedSurrogate);
		}
		else
		{
			AppendUTF8(Out, Unit);
		}
	}
}

// A negative SrcLen means Src is null-terminated. A null Src appends nothing.
FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Src, int32 SrcLen)
{
	if (Src)
	{
		StringConv::AppendUTF8AsTCHAR(Buffer, Src, SrcLen < 0 ? std::strlen(Src) : static_cast<size_t>(SrcLen));
	}
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Src, int32 SrcLen)
{
	if (Src)
	{
		const size_t Len = SrcLen < 0 ? std::char_traits<TCHAR>::length(Src) : static_cast<size_t>(SrcLen);
		StringConv::AppendTCHARAsUTF8(Buffer, Src, Len);
	}
}
