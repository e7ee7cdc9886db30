#pragma once

#include "CoreMinimal.h"

/**
 * What content made at run time did, in order. Shared by reference, so Blueprint bodies can hold it
 * by value and outlive the test that reads it without touching freed memory.
 */
struct FTestJournal
{
	TArray<FString> Entries;

	void Add(const FString& Entry) { Entries.Add(Entry); }
	int32 Count(const FString& Entry) const
	{
		int32 Found = 0;
		for (const FString& Existing : Entries)
		{
			Found += Existing == Entry ? 1 : 0;
		}
		return Found;
	}
	/** Position of the first entry equal to Entry, or INDEX_NONE. */
	int32 IndexOf(const FString& Entry) const { return Entries.Find(Entry); }
};

using FTestJournalRef = TSharedRef<FTestJournal>;

inline FTestJournalRef MakeJournal()
{
	return MakeShared<FTestJournal>();
}
