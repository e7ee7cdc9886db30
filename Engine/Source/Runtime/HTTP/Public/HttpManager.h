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
	/**
	 * Unregisters the tick, stops the HTTP thread and drops every request in flight without completing
	 * it. Called from a completion handler, it also ends the tick that runs the handler: the
	 * completions still waiting in that tick are dropped too.
	 */
	void Shutdown();
	/**
	 * Shuts Manager down and deletes it. When a completion handler of Manager's tick asked for this
	 * (a game that quits from a completion), the deletion waits until that tick has unwound.
	 */
	static void Destroy(std::unique_ptr<FHttpManager> Manager);

	/** Delivers the completions the HTTP thread has finished. Game thread. */
	bool Tick(float DeltaSeconds);

	/** Keeps a started request alive until it completes, and hands it to the HTTP thread. */
	void AddThreadedRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request);
	/** Started requests that have not completed yet. */
	int32 GetNumActiveRequests() const { return static_cast<int32>(ActiveRequests.size()); }
	/**
	 * Started requests whose transfers have ended and whose completions wait for a tick to deliver
	 * them, whether the HTTP thread still holds them or a tick has taken them. Game thread; takes no lock.
	 */
	int32 GetNumAwaitingDelivery() const;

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
	/**
	 * Ticks delivering completions right now (a handler may run frames of its own). Meanwhile requests
	 * that handlers start share one wake-up of the HTTP thread, and the manager is not deleted.
	 */
	int32 DeliveryDepth = 0;
	/** Destroy was called while a tick delivered: the outermost tick deletes the manager as it returns. */
	bool bDestroyWhenDelivered = false;
};
