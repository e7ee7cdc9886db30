#include "Curl/CurlHttpThread.h"

#include "Curl/CurlHttpRequest.h"

#include <pthread.h>

#include <system_error>

namespace
{
/** Longest sleep when nothing happens; curl wakes sooner for its own timers and we wake it for new work. */
constexpr int IdleWaitMilliseconds = 1000;
/** Idle connections kept for reuse; beyond them the least recently used close, so a burst leaves no crowd behind. */
constexpr long MaxIdleConnections = 64;
} // namespace

FCurlHttpThread::~FCurlHttpThread()
{
	Stop();
}

bool FCurlHttpThread::Start()
{
	Multi = curl_multi_init();
	if (!Multi)
	{
		return false;
	}
	curl_multi_setopt(Multi, CURLMOPT_MAXCONNECTS, MaxIdleConnections);
	bStopping = false;
	try
	{
		Thread = std::thread([this]() { Run(); });
	}
	catch (const std::system_error&)
	{
		// No thread to be had (too many threads, no memory): the caller refuses every request instead.
		curl_multi_cleanup(Multi);
		Multi = nullptr;
		return false;
	}
	return true;
}

void FCurlHttpThread::Stop()
{
	if (!Thread.joinable())
	{
		return;
	}
	bStopping = true;
	curl_multi_wakeup(Multi);
	Thread.join();
	curl_multi_cleanup(Multi);
	Multi = nullptr;
	std::scoped_lock Lock(IncomingMutex, FinishedMutex);
	Incoming.clear();
	Finished.clear();
	NumFinished.store(0, std::memory_order_relaxed);
}

void FCurlHttpThread::AddRequest(FCurlHttpRequest* Request, bool bWakeNow)
{
	bool bWake = false;
	{
		std::lock_guard Lock(IncomingMutex);
		Incoming.push_back(Request);
		// Only a sleeping thread needs waking, and only once; a busy one takes the request on its next round.
		if (bSleeping)
		{
			bWake = bWakeNow;
			bSleeping = !bWakeNow;
			bWakeOwed = bWakeOwed || !bWakeNow;
		}
	}
	if (bWake)
	{
		curl_multi_wakeup(Multi);
	}
}

void FCurlHttpThread::Wake()
{
	// Called every frame: without a wake-up owed it touches nothing the HTTP thread uses.
	if (!bWakeOwed.exchange(false))
	{
		return;
	}
	bool bWake = false;
	{
		std::lock_guard Lock(IncomingMutex);
		bWake = bSleeping;
		bSleeping = false;
	}
	if (bWake)
	{
		curl_multi_wakeup(Multi);
	}
}

void FCurlHttpThread::TakeFinished(std::vector<FCurlHttpRequest*>& OutFinished)
{
	// Called every frame: the flag spares the lock when nothing has ended. The game thread must not
	// wait on a thread the scheduler may have put aside, so a busy lock means "next frame".
	if (NumFinished.load(std::memory_order_acquire) == 0)
	{
		return;
	}
	std::unique_lock Lock(FinishedMutex, std::try_to_lock);
	if (Lock.owns_lock())
	{
		OutFinished.insert(OutFinished.end(), Finished.begin(), Finished.end());
		Finished.clear();
		NumFinished.store(0, std::memory_order_relaxed);
	}
}

void FCurlHttpThread::Run()
{
	pthread_setname_np(pthread_self(), "HttpManager");
	std::vector<FCurlHttpRequest*> Starting;
	std::vector<FCurlHttpRequest*> Ended;
	while (!bStopping)
	{
		const int32 MaxConnections = PendingMaxConnections.exchange(-1);
		if (MaxConnections >= 0)
		{
			curl_multi_setopt(Multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(MaxConnections));
		}
		{
			std::lock_guard Lock(IncomingMutex);
			Starting.swap(Incoming);
		}
		StartTransfers(Starting, Ended);
		int StillRunning = 0;
		curl_multi_perform(Multi, &StillRunning);
		CollectEndedTransfers(Ended);
		if (!Ended.empty())
		{
			std::lock_guard Lock(FinishedMutex);
			Finished.insert(Finished.end(), Ended.begin(), Ended.end());
			Ended.clear();
			NumFinished.store(static_cast<int32>(Finished.size()), std::memory_order_release);
		}
		{
			std::lock_guard Lock(IncomingMutex);
			if (!Incoming.empty())
			{
				continue;
			}
			bSleeping = true;
		}
		curl_multi_poll(Multi, nullptr, 0, IdleWaitMilliseconds, nullptr);
		std::lock_guard Lock(IncomingMutex);
		bSleeping = false;
	}
	// Shutting down: the transfers end here, whatever the servers do; nobody hears of them again.
	for (FCurlHttpRequest* Request : Running)
	{
		curl_multi_remove_handle(Multi, Request->GetEasyHandle());
	}
	Running.clear();
}

void FCurlHttpThread::StartTransfers(std::vector<FCurlHttpRequest*>& Starting, std::vector<FCurlHttpRequest*>& Ended)
{
	for (FCurlHttpRequest* Request : Starting)
	{
		if (curl_multi_add_handle(Multi, Request->GetEasyHandle()) == CURLM_OK)
		{
			Running.insert(Request);
		}
		else
		{
			Request->OnTransferDone(CURLE_FAILED_INIT);
			Ended.push_back(Request);
		}
	}
	Starting.clear();
}

void FCurlHttpThread::CollectEndedTransfers(std::vector<FCurlHttpRequest*>& Ended)
{
	int Left = 0;
	while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
	{
		if (Message->msg != CURLMSG_DONE)
		{
			continue;
		}
		FCurlHttpRequest* Request = nullptr;
		curl_easy_getinfo(Message->easy_handle, CURLINFO_PRIVATE, &Request);
		const CURLcode Result = Message->data.result;
		curl_multi_remove_handle(Multi, Message->easy_handle);
		if (Request && Running.erase(Request) > 0)
		{
			Request->OnTransferDone(Result);
			Ended.push_back(Request);
		}
	}
}
