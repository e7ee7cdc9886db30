#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

#include <string>

namespace StringConv
{
/**
 * Appends UTF-8 bytes as UTF-16. Every maximal ill-formed subsequence (a stray continuation byte,
 * a truncated sequence, an overlong form, an encoded surrogate, a value above U+10FFFF) becomes
 * one '?'. Characters beyond U+FFFF become surrogate pairs.
 */
CORE_API void AppendUTF8AsTCHAR(std::u16string& Out, const ANSICHAR* Src, size_t SrcLen);
/** Appends UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD. */
CORE_API void AppendTCHARAsUTF8(std::string& Out, const TCHAR* Src, size_t SrcLen);
} // namespace StringConv

/** UTF-8 to TCHAR conversion buffer; SrcLen < 0 means "up to the terminating zero". */
class FUTF8ToTCHAR
{
public:
	CORE_API FUTF8ToTCHAR(const ANSICHAR* Src, int32 SrcLen = -1);
	const TCHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return static_cast<int32>(Buffer.size()); }

private:
	std::u16string Buffer;
};

/** TCHAR to UTF-8 conversion buffer; SrcLen < 0 means "up to the terminating zero". */
class FTCHARToUTF8
{
public:
	CORE_API FTCHARToUTF8(const TCHAR* Src, int32 SrcLen = -1);
	explicit FTCHARToUTF8(const FString& Src)
	    : FTCHARToUTF8(*Src, Src.Len())
	{
	}
	const ANSICHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return static_cast<int32>(Buffer.size()); }
	const std::string& GetStdString() const { return Buffer; }

private:
	std::string Buffer;
};

#define TCHAR_TO_UTF8(Str) FTCHARToUTF8(Str).Get()
#define UTF8_TO_TCHAR(Str) FUTF8ToTCHAR(Str).Get()

/** Whole-string helpers for the common case. */
inline FString UTF8ToFString(const ANSICHAR* Src, size_t SrcLen)
{
	std::u16string Out;
	StringConv::AppendUTF8AsTCHAR(Out, Src, SrcLen);
	return FString(std::move(Out));
}
inline std::string FStringToUTF8(const FString& Str)
{
	std::string Out;
	StringConv::AppendTCHARAsUTF8(Out, *Str, static_cast<size_t>(Str.Len()));
	return Out;
}
