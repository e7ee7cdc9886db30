#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"

#include <map>
#include <memory>
#include <mutex>

/**
 * The engine's configuration store. Each configuration ("Engine", "Game") is the engine's
 * Base<Name>.ini overlaid by the project's Default<Name>.ini and then by command-line overrides
 * of the form -ini:<Name>:[Section]:Key=Value. Section and key names ignore ASCII case.
 *
 * File syntax: [Section]; Key=Value sets; +Key=Value adds to a list unless present; .Key=Value
 * adds always; -Key=Value removes; !Key clears; lines starting with ; or # are comments.
 * Thread-safe.
 */
class FConfigCacheIni
{
public:
	FConfigCacheIni() = default;
	CORE_API FConfigCacheIni(const FConfigCacheIni& Other);
	CORE_API FConfigCacheIni& operator=(const FConfigCacheIni& Other);

	/** Loads Engine and Game from the engine and project config directories, then applies the command line. */
	static CORE_API void InitializeConfigSystem();

	/** Loads one configuration from its layered files; missing files are skipped. */
	CORE_API void LoadLayers(const FString& ConfigName, const TArray<FString>& FilePaths);
	/** Applies one file's text to a configuration, as its next layer. */
	CORE_API void ApplyText(const FString& ConfigName, const FString& Text);
	/** Applies -ini:<Name>:[Section]:Key=Value overrides found in a command line. */
	CORE_API void ApplyCommandLineOverrides(const TCHAR* CommandLine);

	CORE_API bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& ConfigName) const;
	CORE_API bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& ConfigName) const;
	CORE_API bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& ConfigName) const;
	CORE_API bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& ConfigName) const;
	CORE_API bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& ConfigName) const;
	/** All values of a list key; returns their number. */
	CORE_API int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values,
	                        const FString& ConfigName) const;

	CORE_API void SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value, const FString& ConfigName);
	CORE_API void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& ConfigName);
	CORE_API void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& ConfigName);
	CORE_API void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values,
	                       const FString& ConfigName);
	CORE_API void RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& ConfigName);

private:
	using FValues = TArray<FString>;
	using FSection = std::map<FString, FValues>;
	using FConfig = std::map<FString, FSection>;

	const FValues* FindValues(const TCHAR* Section, const TCHAR* Key, const FString& ConfigName) const;

	mutable std::mutex Mutex;
	std::map<FString, FConfig> Configs;
};

extern CORE_API FConfigCacheIni* GConfig;
/** Names of the engine's two configurations, for the ConfigName arguments above. */
extern CORE_API const FString GEngineIni;
extern CORE_API const FString GGameIni;
