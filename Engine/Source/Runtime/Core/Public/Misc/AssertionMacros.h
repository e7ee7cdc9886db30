/*
 * Turns a condition written in code into a failure report that carries its own source text, file
 * and line. The macros test the condition in place and call FDebug just on failure, so message
 * arguments cost nothing while the condition holds. The check family expands to a statement and
 * ends in a function that does not return, while the ensure family expands to a bool expression
 * and keeps a per-site flag, so it can stand inside an if. The stringized condition is the
 * spelling at the call: check(Count > 0) reports "Count > 0".
 */
#pragma once

#include "CoreTypes.h"

/**
 * check/checkf: a broken invariant (a caller's bug or ours). Prints the expression, where it
 * failed and the message, then ends the process with exit code 3.
 * ensure/ensureMsgf: wrong but survivable. Reports once per call site and evaluates to the
 * condition, so the caller can carry on.
 * Formats are TEXT() strings with printf-style arguments; %s takes a const TCHAR*.
 */
struct FDebug
{
	/* The compiler treats code after a call as unreachable, so the implementation must end the
	   process on each path; returning would be undefined behaviour. The empty default Format lets
	   check omit a message. Arguments travel through C varargs, unchecked against Format by this
	   declaration. */
	[[noreturn]] static CORE_API void AssertFailed(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line,
	                                               const TCHAR* Format = TEXT(""), ...);
	/* Not marked noreturn, because the ensure lambda still has to return its result afterwards.
	   The once-per-site flag lives in the macros and is not passed in here. */
	static CORE_API void EnsureFailed(const ANSICHAR* Expr, const ANSICHAR* File, int32 Line,
	                                  const TCHAR* Format = TEXT(""), ...);
	/** Ends the process after printing "Fatal error: " and the formatted text. */
	[[noreturn]] static CORE_API void FatalError(const TCHAR* Format, ...);
};

/* The do/while wrapper makes the expansion a single statement, so "if (A) check(B); else ..."
   still parses. Expr is evaluated exactly once. A comma outside parentheses splits the argument,
   so a condition such as IsPair<A, B>() needs an extra pair around it. */
#define check(Expr)                                                                                                    \
	do                                                                                                                 \
	{                                                                                                                  \
		if (!(Expr)) [[unlikely]]                                                                                      \
		{                                                                                                              \
			FDebug::AssertFailed(#Expr, __FILE__, __LINE__);                                                           \
		}                                                                                                              \
	} while (false)

/* __VA_OPT__ emits the comma just when arguments follow Format, so both checkf(P, TEXT("x")) and
   checkf(P, TEXT("%d"), N) expand to valid calls. Format is joined to nothing, so it may be any
   const TCHAR* expression. */
#define checkf(Expr, Format, ...)                                                                                      \
	do                                                                                                                 \
	{                                                                                                                  \
		if (!(Expr)) [[unlikely]]                                                                                      \
		{                                                                                                              \
			FDebug::AssertFailed(#Expr, __FILE__, __LINE__, Format __VA_OPT__(, ) __VA_ARGS__);                        \
		}                                                                                                              \
	} while (false)

/* Identical to check, so side effects in Expr take place with either spelling. */
#define verify(Expr) check(Expr)
/* An expression with no condition. Since AssertFailed does not return, a branch ending in it needs
   no return value of its own. */
#define checkNoEntry() FDebug::AssertFailed("Enclosing block should never be called", __FILE__, __LINE__)

/* The lambda lets a block with a static flag act as an expression. Each expansion has its own
   bReported: a failing ensure in a loop of 1000 passes reports on the first and yields false on
   all 1000. The flag is set before EnsureFailed runs, so reaching the same site again during the
   report does not report twice. The cast accepts types with an explicit operator bool, such as
   TSharedPtr. */
#define ensure(Expr)                                                                                                   \
	(                                                                                                                  \
	    [&]() -> bool                                                                                                  \
	    {                                                                                                              \
		    const bool bEnsureResult = static_cast<bool>(Expr);                                                        \
		    if (!bEnsureResult) [[unlikely]]                                                                           \
		    {                                                                                                          \
			    static bool bReported = false;                                                                         \
			    if (!bReported)                                                                                        \
			    {                                                                                                      \
				    bReported = true;                                                                                  \
				    FDebug::EnsureFailed(#Expr, __FILE__, __LINE__);                                                   \
			    }                                                                                                      \
		    }                                                                                                          \
		    return bEnsureResult;                                                                                      \
	    }())

/* As ensure, with a message. The format arguments are evaluated inside the flag's branch, so they
   run at most for the reported failure and must not carry side effects the caller relies on. */
#define ensureMsgf(Expr, Format, ...)                                                                                  \
	(                                                                                                                  \
	    [&]() -> bool                                                                                                  \
	    {                                                                                                              \
		    const bool bEnsureResult = static_cast<bool>(Expr);                                                        \
		    if (!bEnsureResult) [[unlikely]]                                                                           \
		    {                                                                                                          \
			    static bool bReported = false;                                                                         \
			    if (!bReported)                                                                                        \
			    {                                                                                                      \
				    bReported = true;                                                                                  \
				    FDebug::EnsureFailed(#Expr, __FILE__, __LINE__, Format __VA_OPT__(, ) __VA_ARGS__);                \
			    }                                                                                                      \
		    }                                                                                                          \
		    return bEnsureResult;                                                                                      \
	    }())
