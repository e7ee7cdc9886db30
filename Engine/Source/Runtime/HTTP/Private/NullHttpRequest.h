#pragma once

#include "HttpRequestCommon.h"

/** What requests are under bUseNullHttp: each start is accepted and nothing ever happens. */
class FNullHttpRequest final : public FHttpRequestCommon
{
public:
	bool ProcessRequest() override;
	FHttpResponsePtr GetResponse() const override { return nullptr; }
};
