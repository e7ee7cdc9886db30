/*
 * Writes engine strings and names to a stream as UTF-8; the quotes around strings keep an empty or
 * space-padded value visible in a failure message.
 */
#include "Printers.h"

void PrintTo(const FString& Value, std::ostream* Out)
{
	*Out << '"' << FStringToUTF8(Value) << '"';
}

void PrintTo(const FName& Value, std::ostream* Out)
{
	*Out << "FName(" << FStringToUTF8(Value.ToString()) << ")";
}

void PrintTo(const TArray<FString>& Value, std::ostream* Out)
{
	*Out << '{';
	for (int32 Index = 0; Index < Value.Num(); ++Index)
	{
		*Out << (Index ? ", " : "") << '"' << FStringToUTF8(Value[Index]) << '"';
	}
	*Out << '}';
}

std::string Utf8(const FString& Value)
{
	return FStringToUTF8(Value);
}
