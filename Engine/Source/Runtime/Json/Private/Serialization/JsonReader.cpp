/*
 * Reads JSON text as a stream of tokens, one for each ReadNext call, moving Cur from Begin towards
 * End. State says what may come next, and OpenContainers records for each open level whether it is
 * an object (true) or an array, so nesting needs no recursion. ReadValue chooses by the first
 * character, and FinishValue sets the state after a complete value. Names and values are left in
 * the reader's fields until later tokens overwrite them. Once an error is recorded, further calls
 * report Error again.
 */
#include "Serialization/JsonReader.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Hand-written, not a JSON library: the language read here (literals in any case, a trailing comma
// in arrays only, raw control characters in strings, \u escapes as single code units) is no library's.

namespace
{
constexpr bool IsJsonWhitespace(TCHAR Ch)
{
	return Ch == u' ' || Ch == u'\n' || Ch == u'\r' || Ch == u'\t';
}

constexpr bool IsDigit(TCHAR Ch)
{
	return Ch >= u'0' && Ch <= u'9';
}

// Gives -1 for anything that is not a hexadecimal digit, so callers need only test the sign.
int32 HexDigitValue(TCHAR Ch)
{
	if (Ch >= u'0' && Ch <= u'9')
	{
		return Ch - u'0';
	}
	if (Ch >= u'a' && Ch <= u'f')
	{
		return Ch - u'a' + 10;
	}
	if (Ch >= u'A' && Ch <= u'F')
	{
		return Ch - u'A' + 10;
	}
	return -1;
}

/** The first quote or backslash from Cur on, or End: the only characters that end a plain run of a string. */
const TCHAR* FindQuoteOrBackslash(const TCHAR* Cur, const TCHAR* End)
{
#if defined(__SSE2__)
	const __m128i Quote = _mm_set1_epi16(u'"');
	const __m128i Backslash = _mm_set1_epi16(u'\\');
	// A load takes eight 16-bit units, so at least eight must remain; the loop below handles the
	// last seven or fewer.
	while (End - Cur >= 8)
	{
		const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Cur));
		const int Hits =
		    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(Units, Quote), _mm_cmpeq_epi16(Units, Backslash)));
		if (Hits != 0)
		{
			// The mask has one bit per byte, two per unit. A quote at unit 3 sets bits 6 and 7;
			// the lowest is 6, and 6 / 2 gives 3.
			return Cur + __builtin_ctz(static_cast<unsigned>(Hits)) / 2;
		}
		Cur += 8;
	}
#endif
	while (Cur != End && *Cur != u'"' && *Cur != u'\\')
	{
		++Cur;
	}
	return Cur;
}

/** Whether the text at Cur spells Word (lower-case ASCII) in any letter case. */
bool MatchesIgnoringAsciiCase(const TCHAR* Cur, const TCHAR* End, std::u16string_view Word)
{
	if (static_cast<size_t>(End - Cur) < Word.size())
	{
		return false;
	}
	for (size_t Index = 0; Index < Word.size(); ++Index)
	{
		if (FChar::ToLower(Cur[Index]) != Word[Index])
		{
			return false;
		}
	}
	return true;
}

/** Decimal text that the grammar has already checked, to the nearest double. */
double ConvertNumber(const char* Text, size_t Length)
{
	double Value = 0.0;
	const std::from_chars_result Result = std::from_chars(Text, Text + Length, Value);
	if (Result.ec == std::errc::result_out_of_range)
	{
		// from_chars leaves the value alone beyond the double range; strtod gives the infinity or
		// the zero of the right sign. The "C" locale keeps '.' the decimal point whatever the
		// program's locale.
		static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
		// strtod_l needs a terminating zero, which the narrowed text lacks. The copy is made only
		// for out-of-range numbers such as 1e400.
		const std::string Terminated(Text, Length);
		Value = strtod_l(Terminated.c_str(), nullptr, CLocale);
	}
	return Value;
}
} // namespace

// The cursor pointers refer to OwnedText, so that string must not change while the reader is in
// use.
TJsonReader<TCHAR>::TJsonReader(FString&& InText)
    : OwnedText(MoveTemp(InText))
    , Begin(OwnedText.View().data())
    , Cur(Begin)
    , End(Begin + OwnedText.Len())
{
}

// Borrows the text without copying it; the caller's buffer must outlive the reader.
TJsonReader<TCHAR>::TJsonReader(std::u16string_view InText)
    : Begin(InText.data())
    , Cur(Begin)
    , End(Begin + InText.size())
{
}

// Returns true with a token, and false both on an error and at the proper end. At the proper end
// Notation is not written, so callers must look at the error state to tell the two apart.
bool TJsonReader<TCHAR>::ReadNext(EJsonNotation& Notation)
{
	if (bError)
	{
		Notation = EJsonNotation::Error;
		return false;
	}
	SkipWhitespace();
	switch (State)
	{
		case EState::TopLevel:
			if (Cur == End)
			{
				return Fail(Notation, TEXT("the text holds no JSON value"));
			}
			if (*Cur != u'{' && *Cur != u'[')
			{
				return Fail(Notation, TEXT("the text must begin with '{' or '['"));
			}
			return ReadValue(Notation);
		case EState::ArrayFirst:
		case EState::ObjectFirst:
			// Only a container's first position may close without a preceding value or comma,
			// which admits [] and {}. If the text ends here, the read below reports it.
			if (Cur != End && *Cur == ClosingOfOpenContainer())
			{
				return CloseContainer(Notation);
			}
			return ReadMemberOrElement(Notation);
		case EState::ArrayNext:
		case EState::ObjectNext:
			if (Cur != End && *Cur == ClosingOfOpenContainer())
			{
				return CloseContainer(Notation);
			}
			if (Cur == End || *Cur != u',')
			{
				return Fail(Notation,
				            State == EState::ArrayNext ? TEXT("expected ',' or ']'") : TEXT("expected ',' or '}'"));
			}
			++Cur;
			SkipWhitespace();
			// A comma after the last element is allowed in arrays, not in objects.
			if (State == EState::ArrayNext && Cur != End && *Cur == u']')
			{
				return CloseContainer(Notation);
			}
			// After a comma another item is required: {"a":1,} fails in ReadMember because '}' is
			// not a quote, and [1,,2] fails in ReadValue at the second comma.
			return ReadMemberOrElement(Notation);
		case EState::Done:
			if (Cur != End)
			{
				return Fail(Notation, TEXT("only whitespace may follow the top-level value"));
			}
			return false;
	}
	return Fail(Notation, TEXT("the reader is in an unknown state"));
}

TCHAR TJsonReader<TCHAR>::ClosingOfOpenContainer() const
{
	return OpenContainers.back() ? u'}' : u']';
}

bool TJsonReader<TCHAR>::ReadMemberOrElement(EJsonNotation& Notation)
{
	if (OpenContainers.back())
	{
		return ReadMember(Notation);
	}
	// Elements have no name; clearing keeps an earlier member's name from being attached to them.
	Identifier.Reset();
	return ReadValue(Notation);
}

// Produces no token of its own for the name: it stays in Identifier and is reported together with
// the value's token.
bool TJsonReader<TCHAR>::ReadMember(EJsonNotation& Notation)
{
	if (Cur == End || *Cur != u'"')
	{
		return Fail(Notation, TEXT("expected a member name in double quotes"));
	}
	if (!ReadString(Identifier))
	{
		// ReadString uses the Fail overload that does not set Notation, so it is set here.
		Notation = EJsonNotation::Error;
		return false;
	}
	SkipWhitespace();
	if (Cur == End || *Cur != u':')
	{
		return Fail(Notation, TEXT("expected ':' after a member name"));
	}
	++Cur;
	SkipWhitespace();
	return ReadValue(Notation);
}

bool TJsonReader<TCHAR>::ReadValue(EJsonNotation& Notation)
{
	if (Cur == End)
	{
		return Fail(Notation, TEXT("the text ends where a value was expected"));
	}
	switch (*Cur)
	{
		case u'{':
			return OpenContainer(Notation, true);
		case u'[':
			return OpenContainer(Notation, false);
		case u'"':
			if (!ReadString(StringValue))
			{
				Notation = EJsonNotation::Error;
				return false;
			}
			Notation = EJsonNotation::String;
			FinishValue();
			return true;
		case u'-':
		case u'0':
		case u'1':
		case u'2':
		case u'3':
		case u'4':
		case u'5':
		case u'6':
		case u'7':
		case u'8':
		case u'9':
			if (!ReadNumber())
			{
				Notation = EJsonNotation::Error;
				return false;
			}
			Notation = EJsonNotation::Number;
			FinishValue();
			return true;
		default:
			return ReadLiteral(Notation);
	}
}

// Consumes just the bracket. FinishValue is not called, since the container counts as a value only
// when it closes.
bool TJsonReader<TCHAR>::OpenContainer(EJsonNotation& Notation, bool bObject)
{
	++Cur;
	OpenContainers.push_back(bObject);
	State = bObject ? EState::ObjectFirst : EState::ArrayFirst;
	Notation = bObject ? EJsonNotation::ObjectStart : EJsonNotation::ArrayStart;
	return true;
}

bool TJsonReader<TCHAR>::CloseContainer(EJsonNotation& Notation)
{
	++Cur;
	Notation = OpenContainers.back() ? EJsonNotation::ObjectEnd : EJsonNotation::ArrayEnd;
	// Pop before FinishValue, which must see the enclosing container. Closing the inner array of
	// {"a":[1]} has to lead to ObjectNext, not ArrayNext.
	OpenContainers.pop_back();
	FinishValue();
	return true;
}

void TJsonReader<TCHAR>::FinishValue()
{
	if (OpenContainers.empty())
	{
		State = EState::Done;
	}
	else
	{
		State = OpenContainers.back() ? EState::ObjectNext : EState::ArrayNext;
	}
}

// Expects Cur on the opening quote. Run marks the start of text not yet copied, so plain stretches
// are appended whole: for a\nb written with an escape, "a", the decoded line feed and "b" are
// appended in turn.
bool TJsonReader<TCHAR>::ReadString(FString& Out)
{
	++Cur; // the opening quote
	Out.Reset();
	const TCHAR* Run = Cur;
	while (true)
	{
		Cur = FindQuoteOrBackslash(Cur, End);
		if (Cur == End)
		{
			return Fail(TEXT("a string is not closed"));
		}
		if (bValuesWanted)
		{
			Out.AppendChars(Run, static_cast<int32>(Cur - Run));
		}
		if (*Cur == u'"')
		{
			++Cur;
			return true;
		}
		++Cur; // the backslash
		if (Cur == End)
		{
			return Fail(TEXT("a string is not closed"));
		}
		TCHAR Decoded;
		switch (*Cur)
		{
			case u'"':
			case u'\\':
			case u'/':
				Decoded = *Cur;
				break;
			case u'b':
				Decoded = u'\b';
				break;
			case u'f':
				Decoded = u'\f';
				break;
			case u'n':
				Decoded = u'\n';
				break;
			case u'r':
				Decoded = u'\r';
				break;
			case u't':
				Decoded = u'\t';
				break;
			case u'u':
			{
				int32 Unit = 0;
				for (int32 Digit = 1; Digit <= 4; ++Digit)
				{
					const int32 DigitValue = Cur + Digit < End ? HexDigitValue(Cur[Digit]) : -1;
					if (DigitValue < 0)
					{
						// Steps back to the backslash so that the reported column is where the
						// escape begins.
						--Cur;
						return Fail(TEXT("a \\u escape needs four hexadecimal digits"));
					}
					Unit = Unit * 16 + DigitValue;
				}
				Decoded = static_cast<TCHAR>(Unit);
				// Leaves Cur on the last digit, so the shared increment below steps past this
				// escape as it does past one-letter ones.
				Cur += 4;
				break;
			}
			default:
				--Cur;
				return Fail(TEXT("invalid escape sequence in a string"));
		}
		if (bValuesWanted)
		{
			Out.AppendChar(Decoded);
		}
		++Cur;
		Run = Cur;
	}
}

// Checks the grammar first and converts afterwards. Cur stops at the first character that cannot
// continue the number, and the next ReadNext decides whether that character may follow.
bool TJsonReader<TCHAR>::ReadNumber()
{
	const TCHAR* Start = Cur;
	if (*Cur == u'-')
	{
		++Cur;
	}
	if (Cur == End || !IsDigit(*Cur))
	{
		return Fail(TEXT("a number needs a digit after its sign"));
	}
	if (*Cur == u'0')
	{
		++Cur;
		// A zero must be the whole integer part: 0.5 and 0e1 pass, 05 does not.
		if (Cur != End && IsDigit(*Cur))
		{
			return Fail(TEXT("a number must not have a leading zero"));
		}
	}
	else
	{
		while (Cur != End && IsDigit(*Cur))
		{
			++Cur;
		}
	}
	if (Cur != End && *Cur == u'.')
	{
		++Cur;
		if (Cur == End || !IsDigit(*Cur))
		{
			return Fail(TEXT("a number needs a digit after its decimal point"));
		}
		while (Cur != End && IsDigit(*Cur))
		{
			++Cur;
		}
	}
	if (Cur != End && (*Cur == u'e' || *Cur == u'E'))
	{
		++Cur;
		if (Cur != End && (*Cur == u'+' || *Cur == u'-'))
		{
			++Cur;
		}
		if (Cur == End || !IsDigit(*Cur))
		{
			return Fail(TEXT("a number needs a digit in its exponent"));
		}
		while (Cur != End && IsDigit(*Cur))
		{
			++Cur;
		}
	}

	// Skipped numbers still had their syntax checked above; only the conversion is saved, and
	// NumberValue keeps its old content.
	if (!bValuesWanted)
	{
		return true;
	}
	// The checked text is ASCII; narrow it for the conversion.
	const size_t Length = static_cast<size_t>(Cur - Start);
	char Small[64];
	std::string Large;
	char* Narrow = Small;
	// Exactly 64 characters still fit, because the conversion takes a length and needs no
	// terminator.
	if (Length > sizeof(Small))
	{
		Large.resize(Length);
		Narrow = Large.data();
	}
	for (size_t Index = 0; Index < Length; ++Index)
	{
		Narrow[Index] = static_cast<char>(Start[Index]);
	}
	NumberValue = ConvertNumber(Narrow, Length);
	return true;
}

bool TJsonReader<TCHAR>::ReadLiteral(EJsonNotation& Notation)
{
	// Only the word itself is matched. In [truex] the token true is delivered, and the next call
	// fails at 'x', where a comma or bracket must stand.
	if (MatchesIgnoringAsciiCase(Cur, End, u"true"))
	{
		Cur += 4;
		bBooleanValue = true;
		Notation = EJsonNotation::Boolean;
	}
	else if (MatchesIgnoringAsciiCase(Cur, End, u"false"))
	{
		Cur += 5;
		bBooleanValue = false;
		Notation = EJsonNotation::Boolean;
	}
	else if (MatchesIgnoringAsciiCase(Cur, End, u"null"))
	{
		Cur += 4;
		Notation = EJsonNotation::Null;
	}
	else
	{
		return Fail(Notation, TEXT("unexpected character where a value was expected"));
	}
	FinishValue();
	return true;
}

void TJsonReader<TCHAR>::SkipWhitespace()
{
	while (Cur != End && IsJsonWhitespace(*Cur))
	{
		++Cur;
	}
}

bool TJsonReader<TCHAR>::Fail(EJsonNotation& Notation, const TCHAR* What)
{
	Notation = EJsonNotation::Error;
	return Fail(What);
}

bool TJsonReader<TCHAR>::Fail(const TCHAR* What)
{
	// Lines and columns are counted only here, so that reading pays nothing for them.
	int32 Line = 1;
	int32 Column = 1;
	for (const TCHAR* Scan = Begin; Scan != Cur; ++Scan)
	{
		if (*Scan == u'\n')
		{
			++Line;
			Column = 1;
		}
		else
		{
			++Column;
		}
	}
	bError = true;
	ErrorMessage = FString::Printf(TEXT("Invalid JSON at line %d, column %d: %s"), Line, Column, What);
	return false;
}
