#include "HttpModule.h"

#include "Curl/CurlEasyHandlePool.h"
#include "Curl/CurlHttpRequest.h"
#include "HttpManager.h"
#include "HttpUrl.h"
#include "Misc/ConfigCacheIni.h"
#include "Modules/ModuleManager.h"
#include "NullHttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>

IMPLEMENT_MODULE(FHttpModule, HTTP)

namespace
{
const TCHAR* const HttpSection = TEXT("HTTP");
/** The running module, so that every request need not ask the module manager. */
FHttpModule* GRunningModule = nullptr;
} // namespace

FHttpModule::FHttpModule() = default;

FHttpModule::~FHttpModule() = default;

FHttpModule& FHttpModule::Get()
{
	if (GRunningModule)
	{
		return *GRunningModule;
	}
	return FModuleManager::LoadModuleChecked<FHttpModule>(FName(TEXT("HTTP")));
}

void FHttpModule::StartupModule()
{
	curl_global_init(CURL_GLOBAL_ALL);
	HttpManager = std::make_unique<FHttpManager>();
	if (!HttpManager->Initialize())
	{
		UE_LOG(LogHttp, Error, TEXT("The HTTP thread could not be started; every request will be refused"));
		HttpManager.reset();
	}
	UpdateConfigs();
	GRunningModule = this;
}

void FHttpModule::ShutdownModule()
{
	GRunningModule = nullptr;
	// A completion handler may be shutting the engine down: the manager's tick is then still running.
	FHttpManager::Destroy(std::move(HttpManager));
	FCurlEasyHandlePool::Get().Empty();
	curl_global_cleanup();
}

void FHttpModule::UpdateConfigs()
{
	FSettings Read;
	GConfig->GetBool(HttpSection, TEXT("bEnableHttp"), Read.bEnableHttp, GEngineIni);
	GConfig->GetBool(HttpSection, TEXT("bUseNullHttp"), Read.bUseNullHttp, GEngineIni);
	GConfig->GetFloat(HttpSection, TEXT("HttpTimeout"), Read.HttpTimeout, GEngineIni);
	GConfig->GetFloat(HttpSection, TEXT("HttpConnectionTimeout"), Read.HttpConnectionTimeout, GEngineIni);
	GConfig->GetInt(HttpSection, TEXT("HttpMaxConnectionsPerServer"), Read.HttpMaxConnectionsPerServer, GEngineIni);
	// Read as a double: the configuration has no 64-bit integers, and every size up to 2^53 bytes is exact.
	double MaxResponseBodySize = static_cast<double>(Read.HttpMaxResponseBodySize);
	GConfig->GetDouble(HttpSection, TEXT("HttpMaxResponseBodySize"), MaxResponseBodySize, GEngineIni);
	GConfig->GetFloat(HttpSection, TEXT("HttpMaxDeliveryTimePerTick"), Read.HttpMaxDeliveryTimePerTick, GEngineIni);
	GConfig->GetArray(HttpSection, TEXT("AllowedDomains"), Read.AllowedDomains, GEngineIni);
	Read.AllowedDomains.RemoveAll([](const FString& Domain) { return Domain.TrimStartAndEnd().IsEmpty(); });
	Read.HttpTimeout = std::max(Read.HttpTimeout, 0.0f);
	Read.HttpConnectionTimeout = std::max(Read.HttpConnectionTimeout, 0.0f);
	Read.HttpMaxConnectionsPerServer = std::max(Read.HttpMaxConnectionsPerServer, 0);
	Read.HttpMaxDeliveryTimePerTick = std::max(Read.HttpMaxDeliveryTimePerTick, 0.0f);
	// Bodies beyond what an array holds fail anyway; negative sizes mean no limit, as 0 does.
	Read.HttpMaxResponseBodySize =
	    MaxResponseBodySize > 0.0
	        ? static_cast<int64>(std::min(MaxResponseBodySize, static_cast<double>(std::numeric_limits<int32>::max())))
	        : 0;
	// Without a running manager nothing could ever complete: refuse every start instead.
	Read.bEnableHttp = Read.bEnableHttp && HttpManager != nullptr;
	Settings = Read;
	if (HttpManager)
	{
		HttpManager->SetMaxConnectionsPerServer(Settings.HttpMaxConnectionsPerServer);
		HttpManager->SetMaxDeliveryTimePerTick(Settings.HttpMaxDeliveryTimePerTick);
	}
}

FHttpRequestRef FHttpModule::CreateRequest()
{
	if (Settings.bUseNullHttp)
	{
		return MakeShared<FNullHttpRequest, ESPMode::ThreadSafe>();
	}
	return MakeShared<FCurlHttpRequest, ESPMode::ThreadSafe>();
}

FHttpManager& FHttpModule::GetHttpManager()
{
	checkf(HttpManager, TEXT("The HTTP module has no manager: it is not started or already shut down"));
	return *HttpManager;
}

bool FHttpModule::IsURLAllowed(const FString& URL) const
{
	if (Settings.AllowedDomains.IsEmpty())
	{
		return true;
	}
	FString Scheme;
	FString Host;
	if (!HttpUrl::ParseHttpUrl(URL, Scheme, Host))
	{
		return false;
	}
	for (const FString& Domain : Settings.AllowedDomains)
	{
		if (HttpUrl::IsHostInDomain(Host, Domain.TrimStartAndEnd()))
		{
			return true;
		}
	}
	return false;
}
