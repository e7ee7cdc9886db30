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
	if (Verbosity <= ELogVerbosity::Warning)
	{
		Warnings.Add(FString(Text));
	}
}

bool FLogCapture::HasWarning(const FString& Part) const
{
	return Warnings.ContainsByPredicate([&](const FString& Warning) { return Warning.Contains(Part); });
}
