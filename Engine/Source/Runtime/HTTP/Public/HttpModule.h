#pragma once

#include "CoreMinimal.h"
#include "HttpFwd.h"
#include "Modules/ModuleInterface.h"

#include <memory>

class FHttpManager;

/**
 * The engine's HTTP module ("HTTP"): makes requests and owns the manager that runs them. Its
 * settings come from the [HTTP] section of the engine configuration when it starts and whenever
 * UpdateConfigs is called. Game thread only, except where a function says otherwise.
 */
class FHttpModule : public IModuleInterface
{
public:
	FHttpModule();
	~FHttpModule() override;

	/** The running module; loads (and so starts) the module "HTTP" through the module manager first if need be. */
	static FHttpModule& Get();

	void StartupModule() override;
	/** Stops the manager: requests still in flight are dropped and never complete. */
	void ShutdownModule() override;

	/** Reads the [HTTP] settings again; requests started from now on use them. */
	void UpdateConfigs();

	/** A new request; a null request, which never completes, under bUseNullHttp. */
	FHttpRequestRef CreateRequest();
	FHttpManager& GetHttpManager();

	bool IsHttpEnabled() const { return Settings.bEnableHttp; }
	/** Whether a URL's host may be asked: every host when AllowedDomains is empty, else a listed one or its subdomain.
	 */
	bool IsURLAllowed(const FString& URL) const;
	/** Longest time a request may take, in seconds; 0 for no limit. */
	float GetHttpTimeout() const { return Settings.HttpTimeout; }
	/** Longest time connecting may take, in seconds; 0 for the transport's own default. */
	float GetHttpConnectionTimeout() const { return Settings.HttpConnectionTimeout; }
	/** Most connections open at once to one server; 0 for no limit. */
	int32 GetHttpMaxConnectionsPerServer() const { return Settings.HttpMaxConnectionsPerServer; }
	/** Most bytes a response body may have; a longer one fails its request (not connected). 0 for no limit. */
	int64 GetHttpMaxResponseBodySize() const { return Settings.HttpMaxResponseBodySize; }
	const TArray<FString>& GetAllowedDomains() const { return Settings.AllowedDomains; }

private:
	/** The [HTTP] settings; a key the configuration does not hold keeps the value given here. */
	struct FSettings
	{
		bool bEnableHttp = true;
		bool bUseNullHttp = false;
		float HttpTimeout = 180.0f;
		float HttpConnectionTimeout = 30.0f;
		int32 HttpMaxConnectionsPerServer = 16;
		int64 HttpMaxResponseBodySize = 64ll * 1024 * 1024;
		float HttpMaxDeliveryTimePerTick = 0.0f;
		TArray<FString> AllowedDomains;
	};

	std::unique_ptr<FHttpManager> HttpManager;
	FSettings Settings;
};
