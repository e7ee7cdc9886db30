#include "HttpHeaders.h"

FString HttpHeaders::FindValue(const TArray<FString>& Lines, const FString& HeaderName)
{
	for (const FString& Line : Lines)
	{
		FString Name;
		FString Value;
		if (Line.Split(TEXT(":"), &Name, &Value, ESearchCase::CaseSensitive) &&
		    Name.TrimStartAndEnd().Equals(HeaderName, ESearchCase::IgnoreCase))
		{
			return Value.TrimStartAndEnd();
		}
	}
	return FString();
}
