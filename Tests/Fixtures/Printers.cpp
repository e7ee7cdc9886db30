#include "Printers.h"

void PrintTo(const FString& Value, std::ostream* Out)
{
	*Out << '"' << FStringToUTF8(Value) << '"';
}

void PrintTo(const FName& Value, std::ostream* Out)
{
	*Out << "FName(" << FStringToUTF8(Value.ToString()) << ")";
}

std::string Utf8(const FString& Value)
{
	return FStringToUTF8(Value);
}
