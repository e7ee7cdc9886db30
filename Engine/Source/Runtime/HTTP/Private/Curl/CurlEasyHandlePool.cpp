#include "Curl/CurlEasyHandlePool.h"

namespace
{
/** Enough for bursts of a busy game; beyond it, ended transfers are simply released. */
constexpr size_t MaxIdleHandles = 64;
} // namespace

FCurlEasyHandlePool& FCurlEasyHandlePool::Get()
{
	// Leaked on purpose: requests may let go of their transfers while static objects are destroyed.
	static FCurlEasyHandlePool* Pool = new FCurlEasyHandlePool();
	return *Pool;
}

CURL* FCurlEasyHandlePool::Acquire()
{
	{
		std::lock_guard Lock(Mutex);
		if (!Idle.empty())
		{
			CURL* Handle = Idle.back();
			Idle.pop_back();
			return Handle;
		}
	}
	return curl_easy_init();
}

void FCurlEasyHandlePool::Release(CURL* Handle)
{
	if (!Handle)
	{
		return;
	}
	curl_easy_reset(Handle);
	{
		std::lock_guard Lock(Mutex);
		if (Idle.size() < MaxIdleHandles)
		{
			Idle.push_back(Handle);
			return;
		}
	}
	curl_easy_cleanup(Handle);
}

void FCurlEasyHandlePool::Empty()
{
	std::vector<CURL*> Released;
	{
		std::lock_guard Lock(Mutex);
		Released.swap(Idle);
	}
	for (CURL* Handle : Released)
	{
		curl_easy_cleanup(Handle);
	}
}
