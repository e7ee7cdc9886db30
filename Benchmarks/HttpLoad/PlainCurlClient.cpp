/*
 * Runs a fixed number of identical POSTs on the calling thread with a curl multi handle and times
 * them. The first batch fills the concurrency window; after that each finished transfer is
 * counted, its handle freed and its successor started, until the total is reached. Connections
 * live in the multi handle, so fresh easy handles can reuse them.
 */
#include "PlainCurlClient.h"

#include <curl/curl.h>

#include <chrono>

namespace
{
size_t Discard(char*, size_t Size, size_t Count, void*)
{
	// libcurl fails a transfer with a write error when the callback reports fewer bytes than it
	// was handed.
	return Size * Count;
}
} // namespace

FPlainCurlClient::FResult FPlainCurlClient::PostMany(const std::string& Url, const std::string& Body,
                                                     const std::vector<std::string>& Headers, int Total,
                                                     int Concurrency)
{
	CURLM* Multi = curl_multi_init();
	curl_slist* HeaderList = nullptr;
	for (const std::string& Header : Headers)
	{
		HeaderList = curl_slist_append(HeaderList, Header.c_str());
	}
	const auto StartOne = [&]()
	{
		CURL* Easy = curl_easy_init();
		curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str());
		curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
		// libcurl keeps only this pointer, so Body must outlive the transfer; the same holds for
		// the shared HeaderList.
		curl_easy_setopt(Easy, CURLOPT_POSTFIELDS, Body.c_str());
		curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body.size()));
		curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, HeaderList);
		curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &Discard);
		curl_multi_add_handle(Multi, Easy);
	};

	FResult Result;
	const auto Start = std::chrono::steady_clock::now();
	int Started = 0;
	while (Started < Concurrency && Started < Total)
	{
		StartOne();
		++Started;
	}
	int Done = 0;
	while (Done < Total)
	{
		int Running = 0;
		curl_multi_perform(Multi, &Running);
		int Left = 0;
		while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
		{
			if (Message->msg != CURLMSG_DONE)
			{
				continue;
			}
			long Code = 0;
			curl_easy_getinfo(Message->easy_handle, CURLINFO_RESPONSE_CODE, &Code);
			(Message->data.result == CURLE_OK && Code == 200 ? Result.Succeeded : Result.Failed) += 1;
			// Message is no longer valid once its handle is removed, so result and handle are read
			// first.
			CURL* Easy = Message->easy_handle;
			curl_multi_remove_handle(Multi, Easy);
			curl_easy_cleanup(Easy);
			++Done;
			if (Started < Total)
			{
				StartOne();
				++Started;
			}
		}
		if (Done < Total)
		{
			curl_multi_poll(Multi, nullptr, 0, 100, nullptr);
		}
	}
	Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	curl_slist_free_all(HeaderList);
	curl_multi_cleanup(Multi);
	return Result;
}
