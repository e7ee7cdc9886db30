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
	explicit FCurlHttpResponse(const FString& InURL);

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
	/** HTTP thread: the next piece of the body; false when the body would outgrow what an array can hold. */
	bool ReceiveContent(const char* Data, size_t Length);
	void SetResponseCode(int32 Code) { ResponseCode = Code; }

private:
	FString URL;
	int32 ResponseCode = 0;
	/** The header lines of the reply, as received, each ended by a line feed. */
	std::string RawHeaders;
	TArray<uint8> Content;
};
