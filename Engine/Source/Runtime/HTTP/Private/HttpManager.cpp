#include "HttpManager.h"

#include "Curl/CurlHttpRequest.h"
#include "Curl/CurlHttpThread.h"
#include "CoreGlobals.h"
#include "HAL/PlatformMisc.h"

FHttpManager::FHttpManager() = default;

FHttpManager::~FHttpManager()
{
	Shutdown();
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
	Thread->AddRequest(Request.Get(), !bDelivering);
}

void FHttpManager::SetMaxConnectionsPerServer(int32 MaxConnections)
{
	if (Thread)
	{
		Thread->SetMaxConnectionsPerServer(MaxConnections > 0 ? MaxConnections : 0);
	}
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
	bDelivering = true;
	while (!Finished.empty())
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
	bDelivering = false;
	// A handler may have shut the engine down.
	if (Thread)
	{
		Thread->Wake();
	}
	return true;
}
