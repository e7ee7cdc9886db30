/*
 * Keeps a list of delayed callbacks and runs those that are due each time Tick advances the clock.
 * A callback that returns true is scheduled again, while one that returns false or is unbound is
 * dropped. The mutex guards the list, the clock and the ids, and is released while callbacks run.
 */
#include "Containers/Ticker.h"

FTSTicker& FTSTicker::GetCoreTicker()
{
	// Leaked on purpose: modules remove their tickers while static objects are being destroyed.
	static FTSTicker* Ticker = new FTSTicker();
	return *Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& Delegate, float Delay)
{
	std::lock_guard Lock(Mutex);
	const uint64 Id = NextId++;
	auto Element = std::make_shared<FElement>();
	Element->Id = Id;
	Element->Delegate = Delegate;
	Element->Delay = Delay;
	Element->NextFireTime = CurrentTime + Delay;
	Elements.push_back(std::move(Element));
	return FDelegateHandle(Id);
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const TCHAR* Name, float Delay, TFunction<bool(float)> Function)
{
	return AddTicker(FTickerDelegate::CreateLambda(std::move(Function)), Delay);
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	std::lock_guard Lock(Mutex);
	for (auto It = Elements.begin(); It != Elements.end(); ++It)
	{
		if ((*It)->Id == Handle.Id)
		{
			(*It)->bRemoved = true;
			Elements.erase(It);
			return;
		}
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	// Shared ownership keeps an element alive when a callback removes it from Elements during this
	// pass.
	std::vector<std::shared_ptr<FElement>> Due;
	{
		std::lock_guard Lock(Mutex);
		CurrentTime += DeltaTime;
		for (const std::shared_ptr<FElement>& Element : Elements)
		{
			if (Element->NextFireTime <= CurrentTime)
			{
				Due.push_back(Element);
			}
		}
	}
	// Run outside the lock: a callback may add or remove tickers.
	for (const std::shared_ptr<FElement>& Element : Due)
	{
		if (Element->bRemoved)
		{
			continue;
		}
		const bool bKeep = Element->Delegate.IsBound() && Element->Delegate.Execute(DeltaTime);
		std::lock_guard Lock(Mutex);
		if (bKeep)
		{
			// Counted from now, not from the missed deadline, so a long frame causes one call and
			// no catch-up burst.
			Element->NextFireTime = CurrentTime + Element->Delay;
		}
		else if (!Element->bRemoved)
		{
			Element->bRemoved = true;
			std::erase(Elements, Element);
		}
	}
}
