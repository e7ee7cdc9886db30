#pragma once

#include "CoreMinimal.h"

/** What requests and responses have in common: a URL, headers and content. */
class IHttpBase
{
public:
	virtual ~IHttpBase() = default;

	virtual FString GetURL() const = 0;
	/** The value of a header, or empty when there is none; names ignore ASCII case. */
	virtual FString GetHeader(const FString& HeaderName) const = 0;
	/** Every header as "Name: Value", in the order they were set or received. */
	virtual TArray<FString> GetAllHeaders() const = 0;
	virtual FString GetContentType() const = 0;
	virtual uint64 GetContentLength() const = 0;
	/** The content's bytes, exactly as sent or received. */
	virtual const TArray<uint8>& GetContent() const = 0;
};
