#pragma once

#include "Interfaces/IHttpResponse.h"

#include <string>

/**
 * The reply of a curl transfer. The HTTP thread writes it while the transfer runs; once the
 * completion is handed to the game thread it no longer changes.
 */
class FCurlHttpResponse final : public IHttpResponse
{
public:
	/** InMaxContentBytes: the most body bytes it takes; 0 for no limit. */
	FCurlHttpResponse(const FString& InURL, uint64 InMaxContentBytes);

	FString GetURL() const override { return URL; }
	FString GetHeader(const FString& HeaderName) const override;
	TArray<FString> GetAllHeaders() const override;
	FString GetContentType() const override { return GetHeader(TEXT("Content-Type")); }
	uint64 GetContentLength() const override { return static_cast<uint64>(Content.Num()); }
	const TArray<uint8>& GetContent() const override { return Content; }
	int32 GetResponseCode() const override { return ResponseCode; }
	FString GetContentAsString() const override;

	/** HTTP thread: one header line as curl hands it over, line end included. */
	void ReceiveHeaderLine(const char* Line, size_t Length);
	/**
	 * HTTP thread: the next piece of the body. False, and the piece is not kept, when the body would
	 * outgrow the limit or what an array can hold, or its memory cannot be had.
	 */
	bool ReceiveContent(const char* Data, size_t Length);
	void SetResponseCode(int32 Code) { ResponseCode = Code; }
	/** Whether the body outgrew the limit the response was made with. */
	bool HasExceededMaxContent() const { return bExceededMaxContent; }

private:
	FString URL;
	uint64 MaxContentBytes = 0;
	bool bExceededMaxContent = false;
	int32 ResponseCode = 0;
	/** The header lines of the reply, as received, each ended by a line feed. */
	std::string RawHeaders;
	TArray<uint8> Content;
};
