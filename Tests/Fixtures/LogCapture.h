#pragma once

#include "CoreMinimal.h"
#include "Logging/LogMacros.h"

/** Records the log lines written while it exists, for checks of what the engine reported. Game thread only. */
class FLogCapture final : public FOutputDevice
{
public:
	FLogCapture();
	~FLogCapture() override;
	FLogCapture(const FLogCapture&) = delete;
	FLogCapture& operator=(const FLogCapture&) = delete;

	void Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category) override;

	/** The warnings and errors written so far, each as its text. */
	const TArray<FString>& GetWarnings() const { return Warnings; }
	/** Whether a warning or error holds Part (ASCII case ignored). */
	bool HasWarning(const FString& Part) const;

private:
	TArray<FString> Warnings;
};
