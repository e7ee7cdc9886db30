#include "HttpManager.h"

#include "Curl/CurlHttpRequest.h"
#include "Curl/CurlHttpThread.h"
#include "CoreGlobals.h"
#include "HAL/PlatformMisc.h"

FHttpManager::FHttpManager() = default;

FHttpManager::~FHttpManager()
{
	checkf(DeliveryDepth == 0, TEXT("The HTTP manager was deleted while it delivered completions; use Destroy"));
	Shutdown();
}

void FHttpManager::Destroy(std::unique_ptr<FHttpManager> Manager)
{
	if (!Manager)
	{
		return;
	}
	Manager->Shutdown();
	if (Manager->DeliveryDepth > 0)
	{
		// The tick below us still runs in this object; it deletes it once it has unwound.
		Manager->bDestroyWhenDelivered = true;
		Manager.release();
	}
}

bool FHttpManager::Initialize()
{
	Thread = std::make_unique<FCurlHttpThread>();
	if (!Thread->Start())
	{
		Thread.reset();
		return false;
	}
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FHttpManager::Tick), 0.0f);
	return true;
}

void FHttpManager::Shutdown()
{
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle = FTSTicker::FDelegateHandle();
	}
	if (Thread)
	{
		Thread->Stop();
		Thread.reset();
	}
	Finished.clear();
	TakenScratch.clear();
	// Dropped without completing: their handlers belong to a game that is shutting down.
	ActiveRequests.clear();
}

void FHttpManager::AddThreadedRequest(const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe>& Request)
{
	checkf(Thread, TEXT("A request was started on an HTTP manager that is not running"));
	checkf(IsInGameThread(), TEXT("A request to %s was started off the game thread"), *Request->GetURL());
	ActiveRequests.emplace(Request.Get(), Request);
	Thread->AddRequest(Request.Get(), DeliveryDepth == 0);
}

void FHttpManager::SetMaxConnectionsPerServer(int32 MaxConnections)
{
	if (Thread)
	{
		Thread->SetMaxConnectionsPerServer(MaxConnections > 0 ? MaxConnections : 0);
	}
}

int32 FHttpManager::GetNumAwaitingDelivery() const
{
	return static_cast<int32>(Finished.size()) + (Thread ? Thread->GetNumFinished() : 0);
}

bool FHttpManager::Tick(float DeltaSeconds)
{
	if (!Thread)
	{
		return true;
	}
	Thread->TakeFinished(TakenScratch);
	Finished.insert(Finished.end(), TakenScratch.begin(), TakenScratch.end());
	TakenScratch.clear();

	const double Start = MaxDeliveryTimePerTick > 0.0f ? FPlatformTime::Seconds() : 0.0;
	bool bFirst = true;
	++DeliveryDepth;
	// A handler that shuts the manager down takes the thread away and empties Finished: nothing more is delivered.
	while (Thread && !Finished.empty())
	{
		if (!bFirst && MaxDeliveryTimePerTick > 0.0f && FPlatformTime::Seconds() - Start >= MaxDeliveryTimePerTick)
		{
			break;
		}
		bFirst = false;
		FCurlHttpRequest* Raw = Finished.front();
		Finished.pop_front();
		const auto Found = ActiveRequests.find(Raw);
		if (Found == ActiveRequests.end())
		{
			continue;
		}
		// Out of the table first: a handler may start this request again, which puts it back.
		const TSharedRef<FCurlHttpRequest, ESPMode::ThreadSafe> Request = Found->second;
		ActiveRequests.erase(Found);
		Request->FinishRequest();
	}
	--DeliveryDepth;
	if (bDestroyWhenDelivered)
	{
		// The module let go of the manager during a handler; the ticker already forgot this tick.
		if (DeliveryDepth == 0)
		{
			delete this;
		}
		return false;
	}
	// A handler may have shut the manager down.
	if (Thread)
	{
		Thread->Wake();
	}
	return true;
}
