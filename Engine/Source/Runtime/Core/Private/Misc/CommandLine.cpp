/*
 * Holds one process-wide command line and reads switches out of any command-line text.
 * BuildFromArgV joins the program's arguments into one string, quoting those with spaces so that
 * Tokens can split it again. Param and Value parse the stream they are given on each call, so
 * nothing is cached and a later Set needs no refresh.
 */
#include "Misc/CommandLine.h"

#include "Containers/StringConv.h"

#include <mutex>

namespace
{
FString& CommandLineStorage()
{
	static FString Storage;
	return Storage;
}
} // namespace

void FCommandLine::Set(const FString& CommandLine)
{
	CommandLineStorage() = CommandLine;
}

const TCHAR* FCommandLine::Get()
{
	// The pointer leads into the stored string, so do not keep it across a later Set.
	return *CommandLineStorage();
}

FString FCommandLine::BuildFromArgV(int32 ArgC, const char* const* ArgV)
{
	FString Result;
	// Starts at 1 because ArgV[0] is conventionally the program's name.
	for (int32 Index = 1; Index < ArgC; ++Index)
	{
		const FString Arg = UTF8ToFString(ArgV[Index], std::char_traits<char>::length(ArgV[Index]));
		if (!Result.IsEmpty())
		{
			Result += TEXT(" ");
		}
		if (Arg.Contains(TEXT(" ")) && !Arg.Contains(TEXT("\"")))
		{
			// Keep "-Key=a b" one token: quote the value part when there is one.
			FString Key;
			FString Value;
			if (Arg.Split(TEXT("="), &Key, &Value))
			{
				Result += Key + TEXT("=\"") + Value + TEXT("\"");
			}
			else
			{
				Result += TEXT("\"") + Arg + TEXT("\"");
			}
		}
		else
		{
			Result += Arg;
		}
	}
	return Result;
}

TArray<FString> FParse::Tokens(const TCHAR* Stream)
{
	TArray<FString> Tokens;
	FString Current;
	bool bInQuotes = false;
	bool bHasToken = false;
	for (const TCHAR* Cursor = Stream; Cursor && *Cursor; ++Cursor)
	{
		if (*Cursor == u'"')
		{
			// Quotes are dropped and may open inside a token: -Key="a b" becomes the one token
			// -Key=a b, and a lone "" still yields an empty token.
			bInQuotes = !bInQuotes;
			bHasToken = true;
		}
		else if (!bInQuotes && FChar::IsWhitespace(*Cursor))
		{
			if (bHasToken)
			{
				Tokens.Add(Current);
				Current.Empty();
				bHasToken = false;
			}
		}
		else
		{
			Current.AppendChar(*Cursor);
			bHasToken = true;
		}
	}
	if (bHasToken)
	{
		Tokens.Add(Current);
	}
	return Tokens;
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	const FString Wanted = FString(TEXT("-")) + Param;
	for (const FString& Token : Tokens(Stream))
	{
		if (Token.Equals(Wanted, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

// Match is a prefix and normally carries its own equals sign: "Port=" turns -Port=80 into "80".
// The first match wins; without one, Value is left untouched.
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value)
{
	const FString Wanted(Match);
	for (const FString& Token : Tokens(Stream))
	{
		FString Bare = Token.StartsWith(TEXT("-")) ? Token.Mid(1) : Token;
		if (Bare.StartsWith(Wanted, ESearchCase::IgnoreCase))
		{
			Value = Bare.Mid(Wanted.Len());
			return true;
		}
	}
	return false;
}
