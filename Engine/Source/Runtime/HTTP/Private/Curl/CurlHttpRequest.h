#pragma once

#include "Curl/CurlHttpResponse.h"
#include "HttpRequestCommon.h"

#include <curl/curl.h>

/**
 * A request carried out by libcurl. ProcessRequest checks and sets up the transfer on the calling
 * thread, then hands it to the HTTP manager; the HTTP thread runs it, and the manager's tick
 * delivers its completion on the game thread.
 */
class FCurlHttpRequest final : public FHttpRequestCommon
{
public:
	FCurlHttpRequest();
	~FCurlHttpRequest() override;
	FCurlHttpRequest(const FCurlHttpRequest&) = delete;
	FCurlHttpRequest& operator=(const FCurlHttpRequest&) = delete;

	bool ProcessRequest() override;
	FHttpResponsePtr GetResponse() const override;

	/** The transfer the HTTP thread adds to its multi handle; valid from a successful start to the completion. */
	CURL* GetEasyHandle() const { return EasyHandle; }
	/** HTTP thread, once the transfer is out of the multi handle: records how it ended and releases it. */
	void OnTransferDone(CURLcode Result);
	/** Game thread: delivers the completion of a transfer the HTTP thread has ended. */
	void FinishRequest();

private:
	/** Builds the transfer from the set-up; false with a reason when it cannot be made. */
	bool SetupTransfer(FString& OutError);
	/** Ends a refused start: failed, no response, completion called right away. */
	void RefuseStart(const FString& Reason);
	void ReleaseTransfer();

	static size_t ReceiveBody(char* Data, size_t Size, size_t Count, void* UserData);
	static size_t ReceiveHeader(char* Data, size_t Size, size_t Count, void* UserData);

	CURL* EasyHandle = nullptr;
	curl_slist* HeaderList = nullptr;
	TSharedPtr<FCurlHttpResponse, ESPMode::ThreadSafe> Response;
	/** Written by the HTTP thread before the completion is handed over, read by the game thread after. */
	CURLcode TransferResult = CURLE_OK;
	char ErrorBuffer[CURL_ERROR_SIZE] = {};
};
