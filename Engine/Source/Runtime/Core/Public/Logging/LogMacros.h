/*
 * Provides the logging front end: a call site names a category, a verbosity and a printf-like
 * format, and output devices receive text. UE_LOG expands to a plain call of FMsg::Logf, so its
 * arguments are evaluated even for a line that no device ends up showing. Logf checks the argument
 * types at compile time, then forwards to a C-variadic function. Categories are global objects
 * filled in by constructors, so a static initialiser in another source file may run before a
 * category's fields are set.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

namespace ELogVerbosity
{
// Values rise from most severe to most detailed, so a threshold admits the values at or below it:
// with Warning (3), Error (2) passes and Display (4) does not. Inserting or reordering entries
// shifts these comparisons.
enum Type : uint8
{
	NoLogging = 0,
	Fatal,
	Error,
	Warning,
	Display,
	Log,
	Verbose,
	VeryVerbose,
	// Shares the value 7 with VeryVerbose, so as a threshold it admits every level; a new, more
	// detailed level would have to move this alias too.
	All = VeryVerbose,
};
} // namespace ELogVerbosity

/** A named log category; the name shows in front of each line. */
struct FLogCategoryBase
{
	FLogCategoryBase(const TCHAR* InName, ELogVerbosity::Type InDefaultVerbosity)
	    : Name(InName)
	    , DefaultVerbosity(InDefaultVerbosity)
	{
	}
	// Stored as a pointer without copying the text, so the string must outlive the category; the
	// macros below pass string literals, which last for the whole program.
	const TCHAR* Name;
	ELogVerbosity::Type DefaultVerbosity;
};

/** Receives every log line. Devices run on the thread that logs and must be thread-safe. */
class FOutputDevice
{
public:
	virtual ~FOutputDevice() = default;
	virtual void Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category) = 0;
};

/** Fans log lines out to the registered devices; the console device is always among them. */
class FOutputDeviceRedirector
{
public:
	static CORE_API FOutputDeviceRedirector* Get();
	CORE_API void AddOutputDevice(FOutputDevice* Device);
	CORE_API void RemoveOutputDevice(FOutputDevice* Device);
	CORE_API void Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category);
	/** Lines at or below this verbosity reach the console (standard error). Default: Warning. */
	CORE_API void SetConsoleVerbosity(ELogVerbosity::Type Verbosity);
};

#define GLog (FOutputDeviceRedirector::Get())

struct FMsg
{
	template <typename... ArgTypes>
	static void Logf(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const TCHAR* Format,
	                 ArgTypes... Args)
	{
		// The arguments go on through a C ellipsis, where class objects such as FString cannot be
		// passed portably; this turns that mistake into a compile error.
		static_assert((std::is_trivially_copyable_v<ArgTypes> && ...), "UE_LOG takes plain values: pass *Str");
		LogfImpl(Category, Verbosity, Format, Args...);
	}
	static CORE_API void LogfImpl(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const TCHAR* Format,
	                              ...);
};

// Declares both a distinct struct type and an extern object of it, so the header can be included
// widely while one source file supplies the object with DEFINE_LOG_CATEGORY.
#define DECLARE_LOG_CATEGORY_EXTERN(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                              \
	extern struct FLogCategory##CategoryName : public FLogCategoryBase                                                 \
	{                                                                                                                  \
		FLogCategory##CategoryName()                                                                                   \
		    : FLogCategoryBase(TEXT(#CategoryName), ELogVerbosity::DefaultVerbosity)                                   \
		{                                                                                                              \
		}                                                                                                              \
	} CategoryName;

#define DEFINE_LOG_CATEGORY(CategoryName) FLogCategory##CategoryName CategoryName;

// Type and object in one step, with internal linkage: the category is usable only in the source
// file that contains the macro.
#define DEFINE_LOG_CATEGORY_STATIC(CategoryName, DefaultVerbosity, CompileTimeVerbosity)                               \
	static struct FLogCategory##CategoryName : public FLogCategoryBase                                                 \
	{                                                                                                                  \
		FLogCategory##CategoryName()                                                                                   \
		    : FLogCategoryBase(TEXT(#CategoryName), ELogVerbosity::DefaultVerbosity)                                   \
		{                                                                                                              \
		}                                                                                                              \
	} CategoryName;

/** Fatal verbosity ends the process after the line is written. */
#define UE_LOG(CategoryName, Verbosity, Format, ...)                                                                   \
	FMsg::Logf(CategoryName, ELogVerbosity::Verbosity, Format __VA_OPT__(, ) __VA_ARGS__)

DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All)
DECLARE_LOG_CATEGORY_EXTERN(LogInit, Log, All)
