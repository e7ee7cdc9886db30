#pragma once

#include "Containers/UnrealString.h"

struct FCommandLine
{
	static CORE_API void Set(const FString& CommandLine);
	static CORE_API const TCHAR* Get();
	/** Joins argv (after the program name) into one command line, quoting arguments with spaces. */
	static CORE_API FString BuildFromArgV(int32 ArgC, const char* const* ArgV);
};

struct FParse
{
	/** Whether the switch "-Param" (any letter case) is on the command line. */
	static CORE_API bool Param(const TCHAR* Stream, const TCHAR* Param);
	/** Reads the value after "Match" (such as "Port="); quoted values may hold spaces. */
	static CORE_API bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value);
	/** Splits a command line into tokens, honouring double quotes. */
	static CORE_API TArray<FString> Tokens(const TCHAR* Stream);
};
