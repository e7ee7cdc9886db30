#pragma once

#include "Interfaces/IHttpBase.h"

/** Common status codes, for readability at call sites. */
namespace EHttpResponseCodes
{
enum Type
{
	Unknown = 0,
	Ok = 200,
	NoContent = 204,
	BadRequest = 400,
	Denied = 401,
	Forbidden = 403,
	NotFound = 404,
	ServerError = 500,
};
} // namespace EHttpResponseCodes

/**
 * What the server sent back. Complete and unchanging by the time a completion delegate sees it;
 * safe to read on the game thread.
 */
class IHttpResponse : public IHttpBase
{
public:
	/** The status code of the reply's status line. */
	virtual int32 GetResponseCode() const = 0;
	/**
	 * The body decoded as UTF-8; one zero byte at the very end is not part of the text, and byte
	 * sequences that are not UTF-8 become '?'.
	 */
	virtual FString GetContentAsString() const = 0;
};
