#pragma once

#include "CoreMinimal.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

class FCurlHttpRequest;

/**
 * The engine's HTTP thread: one long-lived curl multi handle that runs every transfer, so that
 * connections and name look-ups are shared and reused between requests. The game thread hands
 * requests in and takes finished ones out; neither call waits for the network.
 */
class FCurlHttpThread
{
public:
	FCurlHttpThread() = default;
	~FCurlHttpThread();
	FCurlHttpThread(const FCurlHttpThread&) = delete;
	FCurlHttpThread& operator=(const FCurlHttpThread&) = delete;

	/** Starts the HTTP thread; false when curl or the system cannot provide what it needs. */
	bool Start();
	/** Ends every transfer at once (the requests are abandoned, not finished) and joins the thread. */
	void Stop();

	/**
	 * Hands over a request whose transfer is set up; the caller keeps it alive until it comes back
	 * out. Without bWakeNow the thread sees it at its next round or at the next Wake.
	 */
	void AddRequest(FCurlHttpRequest* Request, bool bWakeNow = true);
	/** Wakes the thread to take the requests handed over. */
	void Wake();
	/**
	 * Appends the requests whose transfers ended since the last call, in the order they ended.
	 * Never waits: while the HTTP thread is handing over, it takes nothing and the next call does.
	 */
	void TakeFinished(std::vector<FCurlHttpRequest*>& OutFinished);
	/** Requests whose transfers have ended and that TakeFinished has not taken yet; takes no lock. */
	int32 GetNumFinished() const { return NumFinished.load(std::memory_order_acquire); }
	/** Takes effect on the HTTP thread's next round; 0 for no limit. */
	void SetMaxConnectionsPerServer(int32 MaxConnections) { PendingMaxConnections = MaxConnections; }

private:
	void Run();
	void StartTransfers(std::vector<FCurlHttpRequest*>& Starting, std::vector<FCurlHttpRequest*>& Ended);
	void CollectEndedTransfers(std::vector<FCurlHttpRequest*>& Ended);

	CURLM* Multi = nullptr;
	std::thread Thread;
	std::atomic<bool> bStopping{false};
	std::atomic<int32> PendingMaxConnections{-1};

	/** Guards Incoming and bSleeping. */
	std::mutex IncomingMutex;
	std::vector<FCurlHttpRequest*> Incoming;
	/** Whether the thread waits in curl with nothing handed over; cleared by whoever wakes it. */
	bool bSleeping = false;
	/** Whether a wake-up is owed for requests handed over without one. */
	std::atomic<bool> bWakeOwed{false};
	/** Guards Finished; separate, so that handing requests in never waits for finished ones going out. */
	std::mutex FinishedMutex;
	std::vector<FCurlHttpRequest*> Finished;
	/** The size of Finished, set with it; read without the lock. */
	std::atomic<int32> NumFinished{0};

	/** Transfers in the multi handle; the HTTP thread's alone. */
	std::unordered_set<FCurlHttpRequest*> Running;
};
