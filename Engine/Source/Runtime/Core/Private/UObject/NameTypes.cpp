#include "UObject/NameTypes.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
	std::mutex Mutex;
	std::vector<std::u16string> Entries{u"None"};
	std::unordered_map<std::u16string, uint32> IndexByFoldedText{{u"none", 0}};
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

uint32 LookUp(std::u16string_view Text, EFindName FindType)
{
	if (Text.empty())
	{
		return 0;
	}
	FNameTable& Table = GetNameTable();
	std::u16string Folded = Fold(Text);
	std::lock_guard Lock(Table.Mutex);
	const auto It = Table.IndexByFoldedText.find(Folded);
	if (It != Table.IndexByFoldedText.end())
	{
		return It->second;
	}
	if (FindType == FNAME_Find)
	{
		return 0;
	}
	const uint32 NewIndex = static_cast<uint32>(Table.Entries.size());
	Table.Entries.emplace_back(Text);
	Table.IndexByFoldedText.emplace(std::move(Folded), NewIndex);
	return NewIndex;
}
} // namespace

FName::FName(const TCHAR* Name, EFindName FindType)
    : Index(Name ? LookUp(Name, FindType) : 0)
{
}

FName::FName(const FString& Name, EFindName FindType)
    : Index(LookUp(Name.View(), FindType))
{
}

FString FName::ToString() const
{
	FNameTable& Table = GetNameTable();
	std::lock_guard Lock(Table.Mutex);
	return FString(Table.Entries[Index]);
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
