/*
 * Registers itself with the global log for as long as it lives and keeps each line it is sent.
 * Lines may come from other threads, so the lists are read under a lock and handed out as copies.
 */
#include "LogCapture.h"

FLogCapture::FLogCapture()
{
	GLog->AddOutputDevice(this);
}

FLogCapture::~FLogCapture()
{
	GLog->RemoveOutputDevice(this);
}

void FLogCapture::Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category)
{
	std::lock_guard Lock(Mutex);
	// Lower values are more severe, so errors count as warnings here too.
	if (Verbosity <= ELogVerbosity::Warning)
	{
		Warnings.Add(FString(Text));
	}
	Lines.push_back(FString(Category) + TEXT(": ") + Text);
}

TArray<FString> FLogCapture::GetWarnings() const
{
	std::lock_guard Lock(Mutex);
	return Warnings;
}

bool FLogCapture::HasWarning(const FString& Part) const
{
	std::lock_guard Lock(Mutex);
	return Warnings.ContainsByPredicate([&](const FString& Warning) { return Warning.Contains(Part); });
}

std::vector<FString> FLogCapture::GetLines() const
{
	std::lock_guard Lock(Mutex);
	return Lines;
}

std::vector<FString> FLogCapture::LinesContaining(const FString& Needle) const
{
	std::vector<FString> Found;
	// Searches GetLines' copy, which leaves the lock free meanwhile.
	for (const FString& Line : GetLines())
	{
		if (Line.Contains(Needle, ESearchCase::CaseSensitive))
		{
			Found.push_back(Line);
		}
	}
	return Found;
}
