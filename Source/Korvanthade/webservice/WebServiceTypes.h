#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "WebServiceTypes.generated.h"

/*
 * Records of the schools' web service. Every field is text, as the service sends it; field names are
 * the service's keys. Content reads the fields of the four service records and cannot set them.
 */

/** A user name and a password as one record, for content's use. */
USTRUCT(BlueprintType)
struct FLoginRequest
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadWrite, Category = "Web Service")
	FString Username = TEXT("");

	UPROPERTY(BlueprintReadWrite, Category = "Web Service")
	FString Password = TEXT("");
};

/** The pupil's profile, as the service returns it in the Content of a login reply. */
USTRUCT(BlueprintType)
struct FPlayerOnlineProfile
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Id = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Name = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Cognome = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Username = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Email = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString IdDocente = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteNome = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteCognome = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteScuola = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteTipologiaScuola = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteIdTipologiaScuola = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString DocenteLocalitaIstitutoScolastico = TEXT("");
};

/** The reply of Login and Logout. */
USTRUCT(BlueprintType)
struct FGenericResponse
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Result = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Message = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FPlayerOnlineProfile Content;
};

/** The pupil's saved progress in a game. */
USTRUCT(BlueprintType)
struct FOnlineSavegame
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Id = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString userID = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString currentLevel = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString lastLevel = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString totalScore = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString selectedCharacters = TEXT("");
};

/** The reply of LoadScore and SendScore. */
USTRUCT(BlueprintType)
struct FOnlineSavegameResponse
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Result = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FString Message = TEXT("");

	UPROPERTY(BlueprintReadOnly, Category = "Web Service")
	FOnlineSavegame Content;
};
