/*
 * Copies the whole configuration on construction and assigns it back on destruction. HTTP settings
 * are written first and then applied, which does nothing while the HTTP module is not loaded; game
 * settings are only written.
 */
#include "ScopedSettings.h"

#include "HttpModule.h"
#include "Modules/ModuleManager.h"

namespace
{
void ApplyHttpSettings()
{
	if (FModuleManager::Get().IsModuleLoaded(TEXT("HTTP")))
	{
		FHttpModule::Get().UpdateConfigs();
	}
}
} // namespace

FScopedSettings::FScopedSettings()
    : Saved(*GConfig)
{
}

FScopedSettings::~FScopedSettings()
{
	*GConfig = Saved;
	ApplyHttpSettings();
}

void FScopedSettings::SetHttp(const TCHAR* Key, const FString& Value)
{
	GConfig->SetString(TEXT("HTTP"), Key, Value, GEngineIni);
	ApplyHttpSettings();
}

void FScopedSettings::SetHttpList(const TCHAR* Key, const TArray<FString>& Values)
{
	GConfig->SetArray(TEXT("HTTP"), Key, Values, GEngineIni);
	ApplyHttpSettings();
}

void FScopedSettings::SetGame(const TCHAR* Section, const TCHAR* Key, const FString& Value)
{
	GConfig->SetString(Section, Key, Value, GGameIni);
}
