/*
 * Numbers new delegate handles from 1 upward with an atomic counter.
 */
#include "Delegates/Delegate.h"

FDelegateHandle FDelegateHandle::GenerateNew()
{
	static std::atomic<uint64> NextID{1};
	FDelegateHandle Handle;
	Handle.ID = NextID.fetch_add(1, std::memory_order_relaxed);
	return Handle;
}
