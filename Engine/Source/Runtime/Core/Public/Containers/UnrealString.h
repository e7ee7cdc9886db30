#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

#include <string>
#include <string_view>
#include <type_traits>

/**
 * The engine's text value: a sequence of UTF-16 code units. Length-counted, so a zero code unit
 * may sit inside the text. Comparisons with == and < are exact (code unit by code unit); use
 * Equals with ESearchCase::IgnoreCase where ASCII letter case must not matter.
 */
class FString
{
public:
	using ElementType = TCHAR;

	FString() = default;
	FString(const TCHAR* Str)
	    : Data(Str ? Str : u"")
	{
	}
	FString(int32 InCount, const TCHAR* Str)
	    : Data(Str, static_cast<size_t>(InCount))
	{
	}
	/** Widens 8-bit text one byte per character; for UTF-8 use FUTF8ToTCHAR. */
	explicit FString(const ANSICHAR* Str);
	explicit FString(std::u16string InData)
	    : Data(std::move(InData))
	{
	}
	explicit FString(std::u16string_view InData)
	    : Data(InData)
	{
	}

	const TCHAR* operator*() const { return Data.c_str(); }
	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	TCHAR& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: %d in a string of length %d"), Index, Len());
		return Data[static_cast<size_t>(Index)];
	}
	TCHAR operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("String index out of bounds: %d in a string of length %d"), Index, Len());
		return Data[static_cast<size_t>(Index)];
	}

	void Empty() { Data.clear(); }
	void Reset() { Data.clear(); }
	void Reserve(int32 Count) { Data.reserve(static_cast<size_t>(Count)); }
	void AppendChar(TCHAR Ch) { Data.push_back(Ch); }
	void AppendChars(const TCHAR* Str, int32 Count) { Data.append(Str, static_cast<size_t>(Count)); }
	FString& Append(const FString& Other)
	{
		Data += Other.Data;
		return *this;
	}
	FString& operator+=(const FString& Other) { return Append(Other); }
	FString& operator+=(const TCHAR* Str)
	{
		Data += Str;
		return *this;
	}
	FString& operator+=(TCHAR Ch)
	{
		Data.push_back(Ch);
		return *this;
	}

	friend FString operator+(const FString& A, const FString& B) { return FString(A.Data + B.Data); }
	friend FString operator+(const FString& A, const TCHAR* B) { return FString(A.Data + B); }
	friend FString operator+(const TCHAR* A, const FString& B) { return FString(A + B.Data); }
	friend FString operator+(FString&& A, const FString& B)
	{
		A.Data += B.Data;
		return MoveString(A);
	}
	friend FString operator+(FString&& A, const TCHAR* B)
	{
		A.Data += B;
		return MoveString(A);
	}

	bool operator==(const FString& Other) const { return Data == Other.Data; }
	bool operator!=(const FString& Other) const { return Data != Other.Data; }
	bool operator<(const FString& Other) const { return Data < Other.Data; }
	bool operator==(const TCHAR* Other) const { return Data == (Other ? Other : u""); }
	bool operator!=(const TCHAR* Other) const { return !(*this == Other); }

	CORE_API bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	CORE_API bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	CORE_API bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	CORE_API int32 Find(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	                    ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	bool Contains(const FString& Sub, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const
	{
		return Find(Sub, SearchCase) != INDEX_NONE;
	}
	CORE_API bool Split(const FString& Separator, FString* OutLeft, FString* OutRight,
	                    ESearchCase::Type SearchCase = ESearchCase::IgnoreCase,
	                    ESearchDir::Type SearchDir = ESearchDir::FromStart) const;
	CORE_API FString Replace(const TCHAR* From, const TCHAR* To,
	                         ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	CORE_API FString Left(int32 Count) const;
	CORE_API FString Right(int32 Count) const;
	CORE_API FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
	FString LeftChop(int32 Count) const { return Left(Len() - Count); }
	FString RightChop(int32 Count) const { return Right(Len() - Count); }
	CORE_API FString ToUpper() const;
	CORE_API FString ToLower() const;
	CORE_API FString TrimStartAndEnd() const;
	CORE_API int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bCullEmpty = true) const;
	CORE_API bool IsNumeric() const;

	/** printf-style formatting; %s takes a const TCHAR* (pass *String), %hs a const char*. */
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, ArgTypes... Args)
	{
		static_assert((std::is_trivially_copyable_v<ArgTypes> && ...),
		              "FString::Printf takes plain values: pass *Str for an FString");
		return PrintfImpl(Format, Args...);
	}
	static CORE_API FString PrintfImpl(const TCHAR* Format, ...);
	static CORE_API FString VPrintf(const TCHAR* Format, __builtin_va_list Args);

	/** Decimal text of a 32-bit integer: a "-" for negatives, no sign otherwise, no leading zeros. */
	static CORE_API FString FromInt(int32 Value);
	/**
	 * Text of a floating-point value: printed as "%f" (six fractional digits, rounded to nearest),
	 * then trailing zeros dropped down to MinFractionalDigits, and the point too when that is 0.
	 * A negative zero prints as zero.
	 */
	static CORE_API FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);
	static FString Chr(TCHAR Ch) { return FString(std::u16string(1, Ch)); }
	static CORE_API FString Join(const TArray<FString>& Parts, const TCHAR* Separator);

	const std::u16string& GetStdString() const { return Data; }
	std::u16string_view View() const { return Data; }

	auto begin() const { return Data.begin(); }
	auto end() const { return Data.end(); }

private:
	static FString MoveString(FString& Str)
	{
		FString Result;
		Result.Data.swap(Str.Data);
		return Result;
	}

	std::u16string Data;
};

CORE_API uint32 GetTypeHash(const FString& Str);

/** Character helpers the engine names FChar; only ASCII letters have case. */
struct FChar
{
	static constexpr TCHAR ToUpper(TCHAR Ch) { return (Ch >= u'a' && Ch <= u'z') ? TCHAR(Ch - 32) : Ch; }
	static constexpr TCHAR ToLower(TCHAR Ch) { return (Ch >= u'A' && Ch <= u'Z') ? TCHAR(Ch + 32) : Ch; }
	static constexpr bool IsDigit(TCHAR Ch) { return Ch >= u'0' && Ch <= u'9'; }
	static constexpr bool IsWhitespace(TCHAR Ch)
	{
		return Ch == u' ' || Ch == u'\t' || Ch == u'\n' || Ch == u'\r' || Ch == u'\v' || Ch == u'\f';
	}
};

namespace std
{
template <>
struct hash<FString>
{
	size_t operator()(const FString& Str) const noexcept { return hash<u16string>()(Str.GetStdString()); }
};
} // namespace std
