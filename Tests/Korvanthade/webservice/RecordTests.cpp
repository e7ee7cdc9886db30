// The web-service records as content holds them: plain values, readable (and for LoginRequest
// writable) by name from Blueprint.

#include "Blueprint/BlueprintAccess.h"
#include "CoreMinimal.h"
#include "ObjectTestFixture.h"
#include "Printers.h"
#include "webservice/WebServiceTypes.h"

#include <gtest/gtest.h>

namespace
{
using Records = FObjectTest;

TEST_F(Records, DefaultsAreEmptyEverywhere)
{
	const FGenericResponse Generic;
	for (const FProperty* Field : FPlayerOnlineProfile::StaticStruct()->GetPropertyLink())
	{
		EXPECT_TRUE(Field->ContainerPtrToValuePtr<FString>(&Generic.Content)->IsEmpty()) << Utf8(Field->GetName());
	}
	EXPECT_TRUE(Generic.Result.IsEmpty() && Generic.Message.IsEmpty());
	const FOnlineSavegameResponse Savegame;
	for (const FProperty* Field : FOnlineSavegame::StaticStruct()->GetPropertyLink())
	{
		EXPECT_TRUE(Field->ContainerPtrToValuePtr<FString>(&Savegame.Content)->IsEmpty()) << Utf8(Field->GetName());
	}
	EXPECT_TRUE(Savegame.Result.IsEmpty() && Savegame.Message.IsEmpty());
}

TEST_F(Records, CopiesShareNothingAndSelfAssignmentChangesNothing)
{
	FGenericResponse Source;
	Source.Result = TEXT("OK");
	Source.Content.Id = TEXT("007");
	FGenericResponse Copy = Source;
	Copy.Result = TEXT("changed");
	Copy.Content.Id = TEXT("8");
	EXPECT_EQ(Source.Result, FString(TEXT("OK")));
	EXPECT_EQ(Source.Content.Id, FString(TEXT("007")));

	FOnlineSavegameResponse Saved;
	Saved.Content.totalScore = TEXT(" -12 ");
	FOnlineSavegameResponse& Alias = Saved;
	Saved = Alias;
	EXPECT_EQ(Saved.Content.totalScore, FString(TEXT(" -12 ")));

	// The reflected copy (what the engine uses for parameters and defaults) behaves the same.
	FGenericResponse ReflectedCopy;
	FGenericResponse::StaticStruct()->CopyScriptStruct(&ReflectedCopy, &Source);
	Source.Content.Id = TEXT("x");
	EXPECT_EQ(ReflectedCopy.Content.Id, FString(TEXT("007")));
}

TEST_F(Records, ContentReadsServiceRecordsAndWritesOnlyLoginRequests)
{
	FGenericResponse Response;
	Response.Content.Id = TEXT("0042");
	FPlayerOnlineProfile Profile;
	ASSERT_TRUE(FBlueprintAccess::GetStructMember(Response, TEXT("Content"), Profile));
	FString Id;
	ASSERT_TRUE(FBlueprintAccess::GetStructMember(Profile, TEXT("Id"), Id));
	EXPECT_EQ(Id, FString(TEXT("0042"))) << "text is kept exactly, leading zeros included";

	FString Error;
	EXPECT_FALSE(FBlueprintAccess::SetStructMember(Response, TEXT("Result"), FString(TEXT("OK")), &Error));
	EXPECT_FALSE(FBlueprintAccess::SetStructMember(Profile, TEXT("Id"), FString(TEXT("1")), &Error));
	FOnlineSavegame Savegame;
	EXPECT_FALSE(FBlueprintAccess::SetStructMember(Savegame, TEXT("totalScore"), FString(TEXT("1")), &Error));
	EXPECT_TRUE(Response.Result.IsEmpty());

	FLoginRequest Request;
	EXPECT_TRUE(FBlueprintAccess::SetStructMember(Request, TEXT("Username"), FString(TEXT("pupil")), &Error));
	EXPECT_TRUE(FBlueprintAccess::SetStructMember(Request, TEXT("Password"), FString(TEXT("secret")), &Error));
	EXPECT_EQ(Request.Username, FString(TEXT("pupil")));
	EXPECT_EQ(Request.Password, FString(TEXT("secret")));
}
} // namespace
