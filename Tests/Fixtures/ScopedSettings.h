#pragma once

#include "CoreMinimal.h"
#include "Misc/ConfigCacheIni.h"

/**
 * Changes configuration settings for one test. Its destructor puts the whole configuration back
 * as it found it and has the HTTP module read its settings again.
 */
class FScopedSettings
{
public:
	FScopedSettings();
	~FScopedSettings();
	FScopedSettings(const FScopedSettings&) = delete;
	FScopedSettings& operator=(const FScopedSettings&) = delete;

	/** A setting of the engine's [HTTP] section; the HTTP module applies it at once. */
	void SetHttp(const TCHAR* Key, const FString& Value);
	void SetHttpList(const TCHAR* Key, const TArray<FString>& Values);
	/** A setting of the game configuration. */
	void SetGame(const TCHAR* Section, const TCHAR* Key, const FString& Value);

private:
	FConfigCacheIni Saved;
};
