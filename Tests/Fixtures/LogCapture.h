#pragma once

#include "CoreMinimal.h"

#include <mutex>
#include <vector>

/** Receives every log line, of every category and verbosity, while it exists. Thread-safe. */
class FLogCapture final : public FOutputDevice
{
public:
	FLogCapture();
	~FLogCapture() override;
	FLogCapture(const FLogCapture&) = delete;
	FLogCapture& operator=(const FLogCapture&) = delete;

	void Serialize(const TCHAR* Text, ELogVerbosity::Type Verbosity, const TCHAR* Category) override;

	/** Every line so far as "Category: text". */
	std::vector<FString> GetLines() const;
	/** Lines that hold Needle, exactly (case included). */
	std::vector<FString> LinesContaining(const FString& Needle) const;

private:
	mutable std::mutex Mutex;
	std::vector<FString> Lines;
};
