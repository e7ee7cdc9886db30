#include "UObject/NameTypes.h"

#include <mutex>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
	std::mutex Mutex;
	/** Every spelling ever made; a name's display index points here. */
	std::vector<std::u16string> Spellings{u"None"};
	std::unordered_map<std::u16string, uint32> SpellingIndex{{u"None", 0}};
	/** The comparison index of a text ignoring ASCII case: the first spelling's index. */
	std::unordered_map<std::u16string, uint32> ComparisonByFoldedText{{u"none", 0}};
};

FNameTable& GetNameTable()
{
	// Leaked on purpose: names are used by static initialisers and destructors of other modules.
	static FNameTable* Table = new FNameTable();
	return *Table;
}

std::u16string Fold(std::u16string_view Text)
{
	std::u16string Folded(Text);
	for (char16_t& Ch : Folded)
	{
		Ch = FChar::ToLower(Ch);
	}
	return Folded;
}

/** The comparison and display indices of a text; both 0 (None) when FindType is FNAME_Find and it was never made. */
std::pair<uint32, uint32> LookUp(std::u16string_view Text, EFindName FindType)
{
	if (Text.empty())
	{
		return {0, 0};
	}
	FNameTable& Table = GetNameTable();
	const std::u16string Exact(Text);
	std::u16string Folded = Fold(Text);
	std::lock_guard Lock(Table.Mutex);
	const auto Comparison = Table.ComparisonByFoldedText.find(Folded);
	if (Comparison == Table.ComparisonByFoldedText.end() && FindType == FNAME_Find)
	{
		return {0, 0};
	}
	uint32 DisplayIndex;
	if (const auto Spelling = Table.SpellingIndex.find(Exact); Spelling != Table.SpellingIndex.end())
	{
		DisplayIndex = Spelling->second;
	}
	else if (FindType == FNAME_Find)
	{
		// Found under another spelling: equal to it, shown as that one.
		return {Comparison->second, Comparison->second};
	}
	else
	{
		DisplayIndex = static_cast<uint32>(Table.Spellings.size());
		Table.Spellings.push_back(Exact);
		Table.SpellingIndex.emplace(Exact, DisplayIndex);
	}
	if (Comparison != Table.ComparisonByFoldedText.end())
	{
		return {Comparison->second, DisplayIndex};
	}
	Table.ComparisonByFoldedText.emplace(std::move(Folded), DisplayIndex);
	return {DisplayIndex, DisplayIndex};
}
} // namespace

FName::FName(const TCHAR* Name, EFindName FindType)
{
	if (Name)
	{
		std::tie(ComparisonIndex, DisplayIndex) = LookUp(Name, FindType);
	}
}

FName::FName(const FString& Name, EFindName FindType)
{
	std::tie(ComparisonIndex, DisplayIndex) = LookUp(Name.View(), FindType);
}

FString FName::ToString() const
{
	FNameTable& Table = GetNameTable();
	std::lock_guard Lock(Table.Mutex);
	return FString(Table.Spellings[DisplayIndex]);
}

FName FLazyName::Resolve() const
{
	return FName(GetLiteralText());
}

FString FLazyName::GetLiteralText() const
{
	return bLiteralIsWide ? FString(static_cast<const TCHAR*>(Literal))
	                      : FString(static_cast<const ANSICHAR*>(Literal));
}
