/*
 * Keeps layered settings in memory as config, section, key and list of values, with the names
 * folded to lower case so that lookups ignore case. InitializeConfigSystem reads the ini files and
 * then the command line, and both feed ApplyText, so later layers edit what earlier ones left. The
 * typed getters all build on GetString, which takes the first value of a list, while GetArray
 * returns the whole list. Mutex guards Configs; the directories and the command line must be set
 * before initialisation.
 */
#include "Misc/ConfigCacheIni.h"

#include "Containers/StringConv.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
FString Fold(const TCHAR* Text)
{
	return FString(Text).ToLower();
}

// Strips one pair of enclosing quotes; the length test keeps a lone quote from counting as both
// ends.
FString Unquote(const FString& Value)
{
	if (Value.Len() >= 2 && Value[0] == u'"' && Value[Value.Len() - 1] == u'"')
	{
		return Value.Mid(1, Value.Len() - 2);
	}
	return Value;
}

bool ReadFileText(const FString& Path, FString& OutText)
{
	std::ifstream File(FStringToUTF8(Path), std::ios::binary);
	if (!File)
	{
		return false;
	}
	std::ostringstream Buffer;
	Buffer << File.rdbuf();
	const std::string Bytes = Buffer.str();
	OutText = UTF8ToFString(Bytes.data(), Bytes.size());
	return true;
}
} // namespace

FConfigCacheIni* GConfig = new FConfigCacheIni();
const FString GEngineIni(TEXT("Engine"));
const FString GGameIni(TEXT("Game"));

FConfigCacheIni::FConfigCacheIni(const FConfigCacheIni& Other)
{
	// Only the source is locked, since no other thread can know the object under construction yet.
	std::lock_guard Lock(Other.Mutex);
	Configs = Other.Configs;
}

FConfigCacheIni& FConfigCacheIni::operator=(const FConfigCacheIni& Other)
{
	// Self-assignment must be skipped, because the lock below would otherwise take the same mutex
	// twice.
	if (this != &Other)
	{
		// Takes both mutexes together without deadlock, even if another thread assigns in the
		// opposite direction.
		std::scoped_lock Lock(Mutex, Other.Mutex);
		Configs = Other.Configs;
	}
	return *this;
}

void FConfigCacheIni::InitializeConfigSystem()
{
	for (const FString& Name : {GEngineIni, GGameIni})
	{
		// Order is precedence: for Engine, BaseEngine.ini is applied first and the project's
		// DefaultEngine.ini then overrides or edits it.
		GConfig->LoadLayers(Name, {FPaths::EngineConfigDir() + TEXT("Base") + Name + TEXT(".ini"),
		                           FPaths::ProjectConfigDir() + TEXT("Default") + Name + TEXT(".ini")});
	}
	GConfig->ApplyCommandLineOverrides(FCommandLine::Get());
}

void FConfigCacheIni::LoadLayers(const FString& ConfigName, const TArray<FString>& FilePaths)
{
	for (const FString& Path : FilePaths)
	{
		FString Text;
		// A file that cannot be opened is skipped silently, which makes every layer optional.
		if (ReadFileText(Path, Text))
		{
			ApplyText(ConfigName, Text);
		}
	}
}

// Merges ini text into what the config already holds instead of replacing it. The lock is held for
// the whole text, so readers never see a half-applied layer.
void FConfigCacheIni::ApplyText(const FString& ConfigName, const FString& Text)
{
	std::lock_guard Lock(Mutex);
	FConfig& Config = Configs[ConfigName.ToLower()];
	FSection* Section = nullptr;
	TArray<FString> Lines;
	Text.Replace(TEXT("\r"), TEXT("")).ParseIntoArray(Lines, TEXT("\n"), true);
	for (const FString& RawLine : Lines)
	{
		const FString Line = RawLine.TrimStartAndEnd();
		if (Line.IsEmpty() || Line[0] == u';' || Line[0] == u'#')
		{
			continue;
		}
		if (Line[0] == u'[' && Line[Line.Len() - 1] == u']')
		{
			Section = &Config[Line.Mid(1, Line.Len() - 2).ToLower()];
			continue;
		}
		// Entries before the first section header have nowhere to go and are dropped.
		if (!Section)
		{
			continue;
		}
		TCHAR Op = Line[0];
		// A leading + - . or ! is an operator, not part of the key: "+Paths=/A" becomes operator +
		// with key "paths" and value "/A".
		FString Rest = (Op == u'+' || Op == u'-' || Op == u'.' || Op == u'!') ? Line.Mid(1) : Line;
		if (!(Op == u'+' || Op == u'-' || Op == u'.' || Op == u'!'))
		{
			Op = u'=';
		}
		FString Key;
		FString Value;
		if (!Rest.Split(TEXT("="), &Key, &Value))
		{
			// Without an equals sign the whole text is the key and the value stays empty, which is
			// the usual form for "!Paths".
			Key = Rest;
		}
		Key = Key.TrimStartAndEnd().ToLower();
		Value = Unquote(Value.TrimStartAndEnd());
		// Creates an empty list for a new key, even under - or !, and GetString reports an empty
		// list as not found.
		FValues& Values = (*Section)[Key];
		switch (Op)
		{
			case u'+':
				// With /A already present, "+Paths=/A" changes nothing, while the . operator below
				// would store it twice.
				Values.AddUnique(Value);
				break;
			case u'.':
				Values.Add(Value);
				break;
			case u'-':
				// Drops every equal value, and does nothing if there is none.
				Values.Remove(Value);
				break;
			case u'!':
				Values.Reset();
				break;
			default:
				// A plain assignment discards all values gathered from earlier layers.
				Values = {Value};
				break;
		}
	}
}

void FConfigCacheIni::ApplyCommandLineOverrides(const TCHAR* CommandLine)
{
	// -ini:Engine:[HTTP]:HttpTimeout=5,[HTTP]:bEnableHttp=false
	for (const FString& Token : FParse::Tokens(CommandLine))
	{
		if (!Token.StartsWith(TEXT("-ini:")))
		{
			continue;
		}
		FString ConfigName;
		FString Settings;
		if (!Token.Mid(5).Split(TEXT(":"), &ConfigName, &Settings))
		{
			continue;
		}
		TArray<FString> Entries;
		// Splitting at ",[" rather than at each comma lets a value contain commas. The separator
		// is consumed, so every entry after the first has lost its opening bracket and gets it
		// back below.
		Settings.ParseIntoArray(Entries, TEXT(",["), true);
		for (int32 Index = 0; Index < Entries.Num(); ++Index)
		{
			FString Entry = Index == 0 ? Entries[Index] : TEXT("[") + Entries[Index];
			FString SectionPart;
			FString Assignment;
			if (!Entry.StartsWith(TEXT("[")) || !Entry.Split(TEXT("]:"), &SectionPart, &Assignment))
			{
				continue;
			}
			// The split also consumed "]:", so "[HTTP" and "HttpTimeout=5" are rejoined as a
			// section line and an assignment line. ApplyText thus handles overrides like file
			// text, operators included.
			ApplyText(ConfigName, SectionPart + TEXT("]\n") + Assignment);
		}
	}
}

// Takes no lock itself: the caller must hold Mutex, and may use the returned pointer only while
// holding it. Being a pure lookup, it never creates missing entries.
const FConfigCacheIni::FValues* FConfigCacheIni::FindValues(const TCHAR* Section, const TCHAR* Key,
                                                            const FString& ConfigName) const
{
	const auto Config = Configs.find(ConfigName.ToLower());
	if (Config == Configs.end())
	{
		return nullptr;
	}
	const auto SectionIt = Config->second.find(Fold(Section));
	if (SectionIt == Config->second.end())
	{
		return nullptr;
	}
	const auto KeyIt = SectionIt->second.find(Fold(Key));
	return KeyIt == SectionIt->second.end() ? nullptr : &KeyIt->second;
}

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& ConfigName) const
{
	std::lock_guard Lock(Mutex);
	const FValues* Values = FindValues(Section, Key, ConfigName);
	if (!Values || Values->IsEmpty())
	{
		return false;
	}
	Value = (*Values)[0];
	return true;
}

// Returns whether the key exists, not the setting. Any text outside the accepted words, such as
// "2", sets Value to false and still returns true.
bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& ConfigName) const
{
	FString Text;
	if (!GetString(Section, Key, Text, ConfigName))
	{
		return false;
	}
	Value = Text.Equals(TEXT("true"), ESearchCase::IgnoreCase) || Text.Equals(TEXT("yes"), ESearchCase::IgnoreCase) ||
	        Text.Equals(TEXT("on"), ESearchCase::IgnoreCase) || Text == TEXT("1");
	return true;
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& ConfigName) const
{
	double Number = 0;
	if (!GetDouble(Section, Key, Number, ConfigName))
	{
		return false;
	}
	// A double holds every int32 exactly, so whole numbers survive the detour; a fraction is cut
	// toward zero, 5.9 giving 5.
	Value = static_cast<int32>(Number);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& ConfigName) const
{
	FString Text;
	if (!GetString(Section, Key, Text, ConfigName))
	{
		return false;
	}
	const std::string Narrow = FStringToUTF8(Text);
	char* End = nullptr;
	const double Parsed = std::strtod(Narrow.c_str(), &End);
	// strtod consumed nothing, so the text does not begin with a number. Trailing text is
	// tolerated: "5s" reads as 5.
	if (End == Narrow.c_str())
	{
		return false;
	}
	Value = Parsed;
	return true;
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& ConfigName) const
{
	double Number = 0;
	if (!GetDouble(Section, Key, Number, ConfigName))
	{
		return false;
	}
	Value = static_cast<float>(Number);
	return true;
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values,
                                const FString& ConfigName) const
{
	std::lock_guard Lock(Mutex);
	const FValues* Found = FindValues(Section, Key, ConfigName);
	// Copies under the lock, and clears the caller's array when the key is missing.
	Values = Found ? *Found : FValues();
	return Values.Num();
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const FString& Value, const FString& ConfigName)
{
	std::lock_guard Lock(Mutex);
	// Replaces the whole list with one value, creating config, section and key as needed.
	Configs[ConfigName.ToLower()][Fold(Section)][Fold(Key)] = {Value};
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& ConfigName)
{
	SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), ConfigName);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& ConfigName)
{
	SetString(Section, Key, FString::FromInt(Value), ConfigName);
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Values,
                               const FString& ConfigName)
{
	std::lock_guard Lock(Mutex);
	Configs[ConfigName.ToLower()][Fold(Section)][Fold(Key)] = Values;
}

void FConfigCacheIni::RemoveKey(const TCHAR* Section, const TCHAR* Key, const FString& ConfigName)
{
	std::lock_guard Lock(Mutex);
	// Uses find rather than operator[] so that removing an unknown key does not create empty
	// entries.
	const auto Config = Configs.find(ConfigName.ToLower());
	if (Config != Configs.end())
	{
		const auto SectionIt = Config->second.find(Fold(Section));
		if (SectionIt != Config->second.end())
		{
			SectionIt->second.erase(Fold(Key));
		}
	}
}
