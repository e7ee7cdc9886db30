#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using SIZE_T = std::size_t;
using PTRINT = std::intptr_t;
using UPTRINT = std::uintptr_t;

/** Text is UTF-16 throughout, as on the engine's Windows builds. */
using TCHAR = char16_t;
using WIDECHAR = char16_t;
using ANSICHAR = char;
using UTF8CHAR = char;

#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

#define UE_ARRAY_COUNT(Array) (sizeof(Array) / sizeof((Array)[0]))
#define FORCEINLINE inline
#define FORCENOINLINE __attribute__((noinline))
#define PREPROCESSOR_JOIN_INNER(A, B) A##B
#define PREPROCESSOR_JOIN(A, B) PREPROCESSOR_JOIN_INNER(A, B)

/** Index value that container searches return when nothing was found. */
inline constexpr int32 INDEX_NONE = -1;

#ifndef CORE_API
#define CORE_API
#endif

/** Tag type for the engine's "no initialisation" constructors. */
enum EForceInit
{
	ForceInit
};

/** Case rule for text comparisons. Only ASCII letters fold. */
namespace ESearchCase
{
enum Type
{
	CaseSensitive,
	IgnoreCase,
};
} // namespace ESearchCase

namespace ESearchDir
{
enum Type
{
	FromStart,
	FromEnd,
};
} // namespace ESearchDir
