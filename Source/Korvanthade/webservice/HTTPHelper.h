#pragma once

#include "CoreMinimal.h"
#include "HttpFwd.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "webservice/WebServiceTypes.h"

#include "HTTPHelper.generated.h"

// The header tool reads each declaration from one line.
// clang-format off
/** Result of Login: the reply record and whether the HTTP exchange succeeded. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLoginResponseSignature, FGenericResponse, ResponseStruct, bool, bSuccess);
/** Result of Logout. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLogouteResponseSignature, FGenericResponse, ResponseStruct, bool, bSuccess);
/** Result of SendScore. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FSendScoreResponseSignature, FOnlineSavegameResponse, ResponseStruct, bool, bSuccess);
/** Result of LoadScore. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FLoadScoreResponseSignature, FOnlineSavegameResponse, ResponseStruct, bool, bSuccess);
// clang-format on

class FHttpModule;

/**
 * The client of the schools' web service that Blueprint content creates. Each operation posts one
 * form-encoded request and returns at once; when the request completes (on the game thread), the
 * operation's delegate is broadcast with the reply's record and whether the HTTP exchange
 * succeeded. A failed exchange delivers an empty record. Nothing is delivered once the object is
 * gone or marked as garbage.
 */
UCLASS(BlueprintType)
class KORVANTHADE_API UHTTPHelper : public UObject
{
	GENERATED_BODY()

	/** The engine's HTTP module, through which every request is made; not owned. */
	FHttpModule* HttpModule = nullptr;

public:
	UHTTPHelper();
	virtual ~UHTTPHelper() override;

	UPROPERTY(BlueprintAssignable, Category = "Web Service")
	FLoginResponseSignature OnLoginResponse;

	UPROPERTY(BlueprintAssignable, Category = "Web Service")
	FLogouteResponseSignature OnLogoutResponse;

	UPROPERTY(BlueprintAssignable, Category = "Web Service")
	FSendScoreResponseSignature OnSendScoreResponse;

	UPROPERTY(BlueprintAssignable, Category = "Web Service")
	FLoadScoreResponseSignature OnLoadScoreResponse;

	/** Posts Digest, Username and Password to Url; the result arrives on OnLoginResponse. */
	UFUNCTION(BlueprintCallable, Category = "Web Service")
	void Login(FString Url, FString username, FString password);

	/** Posts Digest and the profile's Id as IdStudente; the result arrives on OnLogoutResponse. */
	UFUNCTION(BlueprintCallable, Category = "Web Service")
	void Logout(FString Url, FPlayerOnlineProfile onLineProfile);

	/** Posts Digest, the profile's Id as userID and gameCode; the result arrives on OnLoadScoreResponse. */
	UFUNCTION(BlueprintCallable, Category = "Web Service")
	void LoadScore(FString Url, FPlayerOnlineProfile onLineProfile, FString gameCode);

	/** Posts Digest, userID, score, levels, character and gameCode; the result arrives on OnSendScoreResponse. */
	UFUNCTION(BlueprintCallable, Category = "Web Service")
	void SendScore(FString Url, FPlayerOnlineProfile onLineProfile, int32 score, int32 currentLevel, int32 lastLevel,
	               int32 selectedCharacter, FString gameCode);

	/** Whether an exchange succeeded: connected, with a response whose status is 200 to 206. */
	static bool IsSuccessfulResponse(FHttpResponsePtr Response, bool bConnectedSuccessfully);

private:
	/** A new request to Url with the form's Content-Type; verb and body are the caller's to set. */
	FHttpRequestRef CreateFormPostRequest(FString Url);

	void OnLoginRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	void OnLogoutRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	void OnLoadScoreRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	void OnSendScoreRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);

	/** Fill the record from the reply's JSON body; fields the reply does not carry keep their values. */
	static void ParseGenericResponse(FHttpResponsePtr Response, FGenericResponse& OutResponse);
	static void ParseOnlineSavegameResponse(FHttpResponsePtr Response, FOnlineSavegameResponse& OutResponse);

	/** Hands the text to the engine's JSON converter: every field takes part, not strict, no failure text. */
	template <typename RecordType>
	static void FillRecordFromJsonText(const FString& JsonText, RecordType& OutRecord);
};
