#pragma once

#include "CoreMinimal.h"
#include "Logging/LogMacros.h"

#include <mutex>
#include <vector>

/**
 * Records every log line written while it exists, of every category and verbosity, for checks of
 * what the engine reported and of what it must never report. Thread-safe.
 */
class FLogCapture final : public FOutputDevice
{
public:
	FLogCapture();
	~FLogCapture() override;
	FLogCapture(const FLogCapture&) = delete;
	FLogCapture& operator=(const FLogCapture&) = delete;

	void Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category) override;

	/** The warnings and errors written so far, each as its text. */
	TArray<FString> GetWarnings() const;
	/** Whether a warning or error holds Part (ASCII case ignored). */
	bool HasWarning(const FString& Part) const;

	/** Every line so far, of any verbosity, as "Category: text". */
	std::vector<FString> GetLines() const;
	/** The lines that hold Needle exactly (case included). */
	std::vector<FString> LinesContaining(const FString& Needle) const;

private:
	mutable std::mutex Mutex;
	TArray<FString> Warnings;
	std::vector<FString> Lines;
};
