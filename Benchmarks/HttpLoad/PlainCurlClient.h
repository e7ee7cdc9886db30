#pragma once

#include <string>
#include <vector>

/**
 * The yardstick for the engine's HTTP module: the same POSTs made by a plain libcurl multi loop
 * on one thread, with a new transfer per request and connections reused, as a small program
 * written straight against libcurl would make them.
 */
class FPlainCurlClient
{
public:
	struct FResult
	{
		double Seconds = 0.0;
		int Succeeded = 0;
		int Failed = 0;
	};

	/** Posts Body to Url Total times with at most Concurrency in flight; Headers as "Name: Value". */
	static FResult PostMany(const std::string& Url, const std::string& Body, const std::vector<std::string>& Headers,
	                        int Total, int Concurrency);
};
