#pragma once

#include <curl/curl.h>

#include <mutex>
#include <vector>

/**
 * Transfers that have ended, reset and kept for the next requests: making a transfer and
 * releasing one are the costliest steps of a request, and a kept one skips both. Thread-safe:
 * requests take transfers on the game thread, the HTTP thread gives them back.
 */
class FCurlEasyHandlePool
{
public:
	static FCurlEasyHandlePool& Get();

	/** A transfer with every option at its default; null when none can be made. */
	CURL* Acquire();
	/** Takes back a transfer that is in no multi handle. */
	void Release(CURL* Handle);
	/** Releases every kept transfer (before curl itself is cleaned up). */
	void Empty();

private:
	FCurlEasyHandlePool() = default;

	std::mutex Mutex;
	std::vector<CURL*> Idle;
};
