#pragma once

#include "Containers/Ticker.h"
#include "CoreMinimal.h"
#include "HttpFwd.h"

#include <deque>
#include <memory>
#include <unordered_map>

class FCurlHttpRequest;
class FCurlHttpThread;

/**
 * Runs started requests. The network I/O happens on the HTTP thread; every completion is
 * delivered on the game thread during Tick, which the core ticker calls once per engine frame. A
 * tick never waits on the network: it takes what the HTTP thread finished and delivers it, in the
 * order the transfers finished.
 */
class FHttpManager
{
public:
	FHttpManager();
	~FHttpManager();
	FHttpManager(const FHttpManager&) = delete;
	FHttpManager& operator=(const FHttpManager&) = delete;

	/** Starts the HTTP thread and registers the tick with the core ticker; false when the thread cannot start. */
	bool Initialize();
	/** Unregisters the tick, stops the HTTP thread and drops every request in flight without completing it. */
	void Shutdown();

	/** Delivers the completions the HTTP thread has finished. Game thread. */
	bool Tick(float DeltaSeconds);

	/** Keeps a started request alive until it completes, and hands it to the HTTP thread. */
	void AddThreadedRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request);
	/** Started requests that have not completed yet. */
	int32 GetNumActiveRequests() const { return static_cast<int32>(ActiveRequests.size()); }

	/** Applies to connections opened from now on; 0 for no limit. */
	void SetMaxConnectionsPerServer(int32 MaxConnections);
	/**
	 * A tick stops delivering once this many seconds have gone by and leaves the rest, in order, to
	 * the next tick, so that a burst of replies spreads over frames; 0 delivers everything at once.
	 */
	void SetMaxDeliveryTimePerTick(float Seconds) { MaxDeliveryTimePerTick = Seconds; }

private:
	std::unique_ptr<FCurlHttpThread> Thread;
	std::unordered_map<FCurlHttpRequest*, TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>> ActiveRequests;
	/** Finished by the HTTP thread, not delivered yet; oldest first. */
	std::deque<FCurlHttpRequest*> Finished;
	std::vector<FCurlHttpRequest*> TakenScratch;
	FTSTicker::FDelegateHandle TickerHandle;
	float MaxDeliveryTimePerTick = 0.0f;
	/** While completions are delivered, requests their handlers start share one wake-up of the HTTP thread. */
	bool bDelivering = false;
};
