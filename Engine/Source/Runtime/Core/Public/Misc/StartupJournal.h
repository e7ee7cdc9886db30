#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"

/**
 * Records, in order, what static initialisers hand to the engine before its start-up: compiled-in
 * type lists, the build-target name, statically linked modules. The engine closes it when it
 * starts; later registrations are not recorded. Start-up checks and tests read it.
 */
class FStartupJournal
{
public:
	static CORE_API void Record(const FString& Entry);
	static CORE_API TArray<FString> GetEntries();
	static CORE_API void Close();
	static CORE_API bool IsClosed();
};
