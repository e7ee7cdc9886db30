/*
 * Feeds configuration text and command-line switches into a config cache and reads the merged
 * settings back through typed getters. A setting is found by configuration, section and key, and
 * text applied later changes what earlier text left. Each test builds its own cache, so no setting
 * passes from one test to the other.
 */
#include "CoreMinimal.h"
#include "Misc/ConfigCacheIni.h"
#include "Printers.h"

#include <gtest/gtest.h>

namespace
{
TEST(ConfigCache, LayersAndListOperations)
{
	FConfigCacheIni Config;
	Config.ApplyText(TEXT("Engine"), TEXT("[HTTP]\nHttpTimeout=180\n+AllowedDomains=a.example\n"
	                                      "+AllowedDomains=b.example\n; a comment\n[Other]\nKey=\"quoted value\"\n"));
	// The minus line drops a.example, the plus line adds nothing because b.example is already
	// listed, and the dot line appends c.example, so two domains remain, b before c. The spaces
	// around the equals sign do not become part of the value.
	Config.ApplyText(TEXT("Engine"), TEXT("[http]\nhttptimeout = 5\n-AllowedDomains=a.example\n"
	                                      "+AllowedDomains=b.example\n.AllowedDomains=c.example\n"));
	int32 Timeout = 0;
	ASSERT_TRUE(Config.GetInt(TEXT("HTTP"), TEXT("HttpTimeout"), Timeout, TEXT("Engine")));
	EXPECT_EQ(Timeout, 5) << "a later layer overrides; names ignore case";
	TArray<FString> Domains;
	EXPECT_EQ(Config.GetArray(TEXT("HTTP"), TEXT("AllowedDomains"), Domains, TEXT("Engine")), 2);
	EXPECT_EQ(Domains[0], FString(TEXT("b.example")));
	EXPECT_EQ(Domains[1], FString(TEXT("c.example")));
	FString Quoted;
	ASSERT_TRUE(Config.GetString(TEXT("Other"), TEXT("Key"), Quoted, TEXT("Engine")));
	EXPECT_EQ(Quoted, FString(TEXT("quoted value")));
	FString Missing;
	EXPECT_FALSE(Config.GetString(TEXT("HTTP"), TEXT("Nothing"), Missing, TEXT("Engine")));
	EXPECT_FALSE(Config.GetString(TEXT("HTTP"), TEXT("HttpTimeout"), Missing, TEXT("Game")))
	    << "each configuration has its own settings";
}

TEST(ConfigCache, CommandLineOverrides)
{
	FConfigCacheIni Config;
	Config.ApplyText(TEXT("Game"), TEXT("[/Script/Korvanthade.HTTPHelper]\nServiceKey=AAAA\n"));
	// One switch carries two overrides, split at the comma. The first replaces the AAAA applied
	// above; the second creates a section that the text never had.
	Config.ApplyCommandLineOverrides(TEXT("-log -ini:Game:[/Script/Korvanthade.HTTPHelper]:ServiceKey=BBBB,"
	                                      "[Extra]:Flag=True -other"));
	FString Key;
	ASSERT_TRUE(Config.GetString(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"), Key, TEXT("Game")));
	EXPECT_EQ(Key, FString(TEXT("BBBB")));
	bool bFlag = false;
	ASSERT_TRUE(Config.GetBool(TEXT("Extra"), TEXT("Flag"), bFlag, TEXT("Game")));
	EXPECT_TRUE(bFlag);
}
} // namespace
