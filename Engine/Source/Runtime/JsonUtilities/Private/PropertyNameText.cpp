#include "PropertyNameText.h"

#include "UObject/UnrealType.h"

#include <deque>

std::u16string_view GetPropertyNameText(const FProperty* Property)
{
	// Names are never removed from the name table and never change their text, so a copy per name
	// index stays right. A deque keeps the copies in place as it grows, so the views stay valid.
	thread_local std::deque<FString> TextByNameIndex;
	const uint32 Index = Property->GetFName().GetComparisonIndex();
	if (Index >= TextByNameIndex.size())
	{
		TextByNameIndex.resize(Index + 1);
	}
	FString& Text = TextByNameIndex[Index];
	if (Text.IsEmpty())
	{
		Text = Property->GetName();
	}
	return Text.View();
}
