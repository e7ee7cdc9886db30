#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** Runs on each tick of its ticker with the time since the last tick; returning false removes it. */
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

/**
 * The engine's ticker: callbacks that run on the game thread once per engine frame. Adding and
 * removing is thread-safe; the callbacks run on the thread that calls Tick. Removing from another
 * thread does not wait for a callback that is already running.
 */
class FTSTicker
{
public:
	class FDelegateHandle
	{
	public:
		FDelegateHandle() = default;
		bool IsValid() const { return Id != 0; }
		bool operator==(const FDelegateHandle& Other) const { return Id == Other.Id; }

	private:
		friend class FTSTicker;
		explicit FDelegateHandle(uint64 InId)
		    : Id(InId)
		{
		}
		uint64 Id = 0;
	};

	/** The ticker the engine loop ticks every frame. */
	static CORE_API FTSTicker& GetCoreTicker();

	/** Adds a callback that runs once Delay seconds have passed, then on every tick after each Delay. */
	CORE_API FDelegateHandle AddTicker(const FTickerDelegate& Delegate, float Delay = 0.0f);
	CORE_API FDelegateHandle AddTicker(const TCHAR* Name, float Delay, TFunction<bool(float)> Function);
	CORE_API void RemoveTicker(FDelegateHandle Handle);
	CORE_API void Tick(float DeltaTime);

private:
	struct FElement
	{
		uint64 Id = 0;
		FTickerDelegate Delegate;
		float Delay = 0.0f;
		double NextFireTime = 0.0;
		std::atomic<bool> bRemoved{false};
	};

	std::mutex Mutex;
	std::vector<std::shared_ptr<FElement>> Elements;
	double CurrentTime = 0.0;
	uint64 NextId = 1;
};
