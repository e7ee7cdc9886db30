/*
 * Implements the string class over a UTF-16 buffer, Data: comparison, search, slicing, splitting,
 * number formatting and a printf of its own. Find does the searching for Split and Replace, and
 * the slicing methods clamp their arguments instead of failing. Positions and lengths count UTF-16
 * units, so a character outside the basic plane counts as two. VPrintf parses the format itself,
 * because the C library cannot read a UTF-16 format, and leaves only the numeric and pointer
 * conversions to snprintf.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
bool CharsEqual(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
{
	return SearchCase == ESearchCase::CaseSensitive ? A == B : FChar::ToLower(A) == FChar::ToLower(B);
}

// Reads Count units from both sides without looking for a terminator, so callers must check the
// lengths first.
bool RangeEquals(const TCHAR* A, const TCHAR* B, size_t Count, ESearchCase::Type SearchCase)
{
	for (size_t Index = 0; Index < Count; ++Index)
	{
		if (!CharsEqual(A[Index], B[Index], SearchCase))
		{
			return false;
		}
	}
	return true;
}

void AppendAscii(std::u16string& Out, const char* Text, size_t Count)
{
	for (size_t Index = 0; Index < Count; ++Index)
	{
		// Going through unsigned char stops sign extension: byte 0xE9 becomes U+00E9, not 0xFFE9.
		Out.push_back(static_cast<unsigned char>(Text[Index]));
	}
}

// Width is a minimum: longer text is appended whole, never cut.
void AppendPadded(std::u16string& Out, std::u16string_view Text, int Width, bool bLeftAlign)
{
	const int Pad = Width > static_cast<int>(Text.size()) ? Width - static_cast<int>(Text.size()) : 0;
	if (!bLeftAlign)
	{
		Out.append(static_cast<size_t>(Pad), u' ');
	}
	Out.append(Text);
	if (bLeftAlign)
	{
		Out.append(static_cast<size_t>(Pad), u' ');
	}
}
} // namespace

// Widens byte by byte and does not decode UTF-8, so a multi-byte sequence turns into several
// characters. A null pointer gives an empty string.
FString::FString(const ANSICHAR* Str)
{
	if (Str)
	{
		AppendAscii(Data, Str, std::strlen(Str));
	}
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	return Data.size() == Other.Data.size() && RangeEquals(Data.data(), Other.Data.data(), Data.size(), SearchCase);
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return Prefix.Data.size() <= Data.size() &&
	       RangeEquals(Data.data(), Prefix.Data.data(), Prefix.Data.size(), SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	return Suffix.Data.size() <= Data.size() && RangeEquals(Data.data() + Data.size() - Suffix.Data.size(),
	                                                        Suffix.Data.data(), Suffix.Data.size(), SearchCase);
}

// Returns the index of the first match in the search direction, or INDEX_NONE. An empty Sub
// matches at the first position tried. Last is the highest index where Sub still fits, which keeps
// RangeEquals inside the buffer.
int32 FString::Find(const FString& Sub, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
	const int32 SubLen = Sub.Len();
	const int32 Last = Len() - SubLen;
	if (Last < 0)
	{
		return INDEX_NONE;
	}
	if (SearchDir == ESearchDir::FromStart)
	{
		for (int32 Index = StartPosition == INDEX_NONE ? 0 : StartPosition; Index <= Last; ++Index)
		{
			if (RangeEquals(Data.data() + Index, Sub.Data.data(), static_cast<size_t>(SubLen), SearchCase))
			{
				return Index;
			}
		}
	}
	else
	{
		// Searching backwards, StartPosition is the end a match may not pass, not where it may
		// begin. For "abc" in "abcabc" with StartPosition 5, First is 2, so the match at 3 is
		// skipped and 0 is returned.
		const int32 First = StartPosition == INDEX_NONE ? Last : std::min(StartPosition - SubLen, Last);
		for (int32 Index = First; Index >= 0; --Index)
		{
			if (RangeEquals(Data.data() + Index, Sub.Data.data(), static_cast<size_t>(SubLen), SearchCase))
			{
				return Index;
			}
		}
	}
	return INDEX_NONE;
}

// Cuts at the first separator found in the search direction and drops the separator itself. Either
// output may be null, and both are left untouched when there is no match.
bool FString::Split(const FString& Separator, FString* OutLeft, FString* OutRight, ESearchCase::Type SearchCase,
                    ESearchDir::Type SearchDir) const
{
	const int32 Pos = Find(Separator, SearchCase, SearchDir);
	if (Pos == INDEX_NONE)
	{
		return false;
	}
	if (OutLeft)
	{
		*OutLeft = Left(Pos);
	}
	if (OutRight)
	{
		*OutRight = Mid(Pos + Separator.Len());
	}
	return true;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	const FString FromStr(From);
	// An empty pattern would match at every position without advancing Pos, so the loop would
	// never end.
	if (FromStr.IsEmpty())
	{
		return *this;
	}
	FString Result;
	int32 Pos = 0;
	while (true)
	{
		const int32 Hit = Find(FromStr, SearchCase, ESearchDir::FromStart, Pos);
		if (Hit == INDEX_NONE)
		{
			Result.Data.append(Data, static_cast<size_t>(Pos));
			return Result;
		}
		Result.Data.append(Data, static_cast<size_t>(Pos), static_cast<size_t>(Hit - Pos));
		Result.Data += To;
		// Continues in the source after the match, so inserted text is never searched again.
		// Replacing "aa" by "b" in "aaa" gives "ba".
		Pos = Hit + FromStr.Len();
	}
}

FString FString::Left(int32 Count) const
{
	// Clamping turns a negative Count into an empty result and an oversized one into the whole
	// string.
	const int32 Clamped = std::clamp(Count, 0, Len());
	return FString(Data.substr(0, static_cast<size_t>(Clamped)));
}

FString FString::Right(int32 Count) const
{
	const int32 Clamped = std::clamp(Count, 0, Len());
	return FString(Data.substr(static_cast<size_t>(Len() - Clamped)));
}

FString FString::Mid(int32 Start, int32 Count) const
{
	const int32 From = std::clamp(Start, 0, Len());
	// The end is computed in 64 bits because Start plus a very large Count would overflow int32.
	// It uses the unclamped Start, so Mid(-2, 5) returns the first three units. A negative Count
	// gives an empty string.
	const int64 To = std::clamp<int64>(static_cast<int64>(Start) + Count, From, Len());
	return FString(Data.substr(static_cast<size_t>(From), static_cast<size_t>(To - From)));
}

FString FString::ToUpper() const
{
	FString Result(*this);
	for (TCHAR& Ch : Result.Data)
	{
		Ch = FChar::ToUpper(Ch);
	}
	return Result;
}

FString FString::ToLower() const
{
	FString Result(*this);
	for (TCHAR& Ch : Result.Data)
	{
		Ch = FChar::ToLower(Ch);
	}
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	size_t First = 0;
	size_t Last = Data.size();
	while (First < Last && FChar::IsWhitespace(Data[First]))
	{
		++First;
	}
	while (Last > First && FChar::IsWhitespace(Data[Last - 1]))
	{
		--Last;
	}
	return FString(Data.substr(First, Last - First));
}

// Replaces the contents of OutArray and returns the number of pieces. Without bCullEmpty, "a,,b"
// gives three pieces, a trailing delimiter adds an empty one, and an empty string gives a single
// empty piece. The delimiter is matched case-sensitively.
int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty) const
{
	OutArray.Reset();
	const std::u16string_view Delim(Delimiter);
	// An empty delimiter would be found at Start again and again without moving forward.
	check(!Delim.empty());
	size_t Start = 0;
	while (true)
	{
		const size_t Hit = Data.find(Delim, Start);
		const size_t End = Hit == std::u16string::npos ? Data.size() : Hit;
		if (!bCullEmpty || End > Start)
		{
			OutArray.Add(FString(Data.substr(Start, End - Start)));
		}
		if (Hit == std::u16string::npos)
		{
			break;
		}
		Start = Hit + Delim.size();
	}
	return OutArray.Num();
}

// Accepts one optional sign, digits and at most one point, with at least one digit. "-.5" and "5."
// pass; "+", "." and "1e3" do not.
bool FString::IsNumeric() const
{
	if (Data.empty())
	{
		return false;
	}
	size_t Index = (Data[0] == u'-' || Data[0] == u'+') ? 1 : 0;
	bool bSeenDigit = false;
	bool bSeenDot = false;
	for (; Index < Data.size(); ++Index)
	{
		if (FChar::IsDigit(Data[Index]))
		{
			bSeenDigit = true;
		}
		else if (Data[Index] == u'.' && !bSeenDot)
		{
			bSeenDot = true;
		}
		else
		{
			return false;
		}
	}
	return bSeenDigit;
}

FString FString::PrintfImpl(const TCHAR* Format, ...)
{
	va_list Args;
	va_start(Args, Format);
	FString Result = VPrintf(Format, Args);
	va_end(Args);
	return Result;
}

// Expands the format one conversion at a time and takes each argument from Args with the type its
// conversion and length modifier imply. A mismatch between format and arguments also misreads the
// arguments that follow. A null Format gives an empty string.
FString FString::VPrintf(const TCHAR* Format, va_list Args)
{
	std::u16string Out;
	if (!Format)
	{
		return FString();
	}
	for (const TCHAR* Cursor = Format; *Cursor;)
	{
		if (*Cursor != u'%')
		{
			Out.push_back(*Cursor++);
			continue;
		}
		const TCHAR* SpecStart = Cursor++;
		if (*Cursor == u'%')
		{
			Out.push_back(u'%');
			++Cursor;
			continue;
		}
		// Narrow copy of the conversion spec for the C library; width and precision may come from '*'.
		std::string Spec = "%";
		bool bLeftAlign = false;
		while (*Cursor == u'-' || *Cursor == u'+' || *Cursor == u' ' || *Cursor == u'#' || *Cursor == u'0')
		{
			bLeftAlign |= *Cursor == u'-';
			Spec.push_back(static_cast<char>(*Cursor++));
		}
		// Width and Precision are kept as numbers besides being copied into Spec, because the text
		// conversions pad and cut without snprintf.
		int Width = 0;
		if (*Cursor == u'*')
		{
			Width = va_arg(Args, int);
			Spec += std::to_string(Width);
			++Cursor;
		}
		while (FChar::IsDigit(*Cursor))
		{
			Width = Width * 10 + (*Cursor - u'0');
			Spec.push_back(static_cast<char>(*Cursor++));
		}
		// -1 means no precision was given, whereas a bare '.' means zero.
		int Precision = -1;
		if (*Cursor == u'.')
		{
			Spec.push_back('.');
			++Cursor;
			Precision = 0;
			if (*Cursor == u'*')
			{
				Precision = va_arg(Args, int);
				Spec += std::to_string(Precision);
				++Cursor;
			}
			while (FChar::IsDigit(*Cursor))
			{
				Precision = Precision * 10 + (*Cursor - u'0');
				Spec.push_back(static_cast<char>(*Cursor++));
			}
		}
		std::string Length;
		while (*Cursor == u'h' || *Cursor == u'l' || *Cursor == u'z' || *Cursor == u'j' || *Cursor == u't' ||
		       *Cursor == u'L')
		{
			Length.push_back(static_cast<char>(*Cursor++));
		}
		const TCHAR Conversion = *Cursor;
		if (!Conversion)
		{
			// The format ended inside a conversion, so the unfinished part is copied as it stands.
			Out.append(SpecStart, Cursor);
			break;
		}
		++Cursor;
		char Buffer[512];
		int Written = 0;
		switch (Conversion)
		{
			case u's':
			{
				// %hs takes a narrow string, plain %s a UTF-16 one. Precision limits the units
				// taken, so "%.2s" of "abc" gives "ab".
				if (Length == "h")
				{
					const char* Str = va_arg(Args, const char*);
					FString Wide(Str ? Str : "(null)");
					std::u16string_view View = Wide.View();
					if (Precision >= 0 && View.size() > static_cast<size_t>(Precision))
					{
						View = View.substr(0, static_cast<size_t>(Precision));
					}
					AppendPadded(Out, View, Width, bLeftAlign);
				}
				else
				{
					const TCHAR* Str = va_arg(Args, const TCHAR*);
					std::u16string_view View(Str ? Str : u"(null)");
					if (Precision >= 0 && View.size() > static_cast<size_t>(Precision))
					{
						View = View.substr(0, static_cast<size_t>(Precision));
					}
					AppendPadded(Out, View, Width, bLeftAlign);
				}
				// Goes straight to the next format character, since nothing was written to Buffer.
				continue;
			}
			case u'c':
			{
				// Character arguments are promoted to int when passed through "...", so they must
				// be read back as int.
				const TCHAR Ch = static_cast<TCHAR>(va_arg(Args, int));
				AppendPadded(Out, std::u16string_view(&Ch, 1), Width, bLeftAlign);
				continue;
			}
			case u'd':
			case u'i':
			case u'u':
			case u'x':
			case u'X':
			case u'o':
			{
				Spec += Length;
				Spec.push_back(static_cast<char>(Conversion));
				if (Length == "ll" || Length == "j")
				{
					Written = std::snprintf(Buffer, sizeof(Buffer), Spec.c_str(), va_arg(Args, long long));
				}
				else if (Length == "l" || Length == "z" || Length == "t")
				{
					Written = std::snprintf(Buffer, sizeof(Buffer), Spec.c_str(), va_arg(Args, long));
				}
				else
				{
					// The h and hh lengths come here too, because smaller integers are passed as
					// int.
					Written = std::snprintf(Buffer, sizeof(Buffer), Spec.c_str(), va_arg(Args, int));
				}
				break;
			}
			case u'f':
			case u'F':
			case u'e':
			case u'E':
			case u'g':
			case u'G':
			case u'a':
			case u'A':
			{
				Spec.push_back(static_cast<char>(Conversion));
				Written = std::snprintf(Buffer, sizeof(Buffer), Spec.c_str(), va_arg(Args, double));
				break;
			}
			case u'p':
			{
				Spec.push_back('p');
				Written = std::snprintf(Buffer, sizeof(Buffer), Spec.c_str(), va_arg(Args, void*));
				break;
			}
			default:
				// Unknown conversion: keep it as written, consuming no argument.
				Out.append(SpecStart, Cursor);
				continue;
		}
		if (Written > 0)
		{
			// snprintf returns the length the full text would have had, so the count is capped at
			// the 511 characters Buffer can hold. A negative result, meaning failure, appends
			// nothing.
			AppendAscii(Out, Buffer, std::min(static_cast<size_t>(Written), sizeof(Buffer) - 1));
		}
	}
	return FString(std::move(Out));
}

FString FString::FromInt(int32 Value)
{
	// The longest value, -2147483648, takes 11 characters and the terminator.
	char Buffer[16];
	const int Written = std::snprintf(Buffer, sizeof(Buffer), "%d", Value);
	FString Result;
	AppendAscii(Result.Data, Buffer, static_cast<size_t>(Written));
	return Result;
}

// Prints with six decimals, then strips trailing zeros down to MinFractionalDigits: 2.0 gives "2"
// for 0 and "2.0" for 1, and 1.5 gives "1.5" for both.
FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits)
{
	if (Value == 0.0)
	{
		Value = 0.0; // folds a negative zero
	}
	// Large enough for the longest "%f" of a finite double (309 integer digits).
	char Buffer[400];
	const int Written = std::snprintf(Buffer, sizeof(Buffer), "%f", Value);
	std::string Text(Buffer, static_cast<size_t>(std::max(Written, 0)));

	const size_t Start = (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) ? 1 : 0;
	const size_t Dot = Text.find('.');
	// Infinity and NaN print without a point, so they fail this test and keep the library's
	// spelling.
	bool bPlainNumber = Dot != std::string::npos && Dot > Start;
	for (size_t Index = Start; bPlainNumber && Index < Text.size(); ++Index)
	{
		bPlainNumber = Index == Dot || (Text[Index] >= '0' && Text[Index] <= '9');
	}
	if (bPlainNumber)
	{
		// Zeros before this position are kept, and a negative minimum counts as zero.
		const size_t MinEnd = Dot + 1 + static_cast<size_t>(std::max(MinFractionalDigits, 0));
		size_t End = Text.size();
		while (End > MinEnd && Text[End - 1] == '0')
		{
			--End;
		}
		if (End == Dot + 1)
		{
			End = Dot; // no fractional digit left: drop the point as well
		}
		Text.resize(End);
	}
	FString Result;
	AppendAscii(Result.Data, Text.data(), Text.size());
	return Result;
}

FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
	FString Result;
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		if (Index > 0)
		{
			Result += Separator;
		}
		Result += Parts[Index];
	}
	return Result;
}

// Hashes the exact units without folding case. The value depends on the standard library, so it
// should not be stored or exchanged.
uint32 GetTypeHash(const FString& Str)
{
	return static_cast<uint32>(std::hash<std::u16string>()(Str.GetStdString()));
}
