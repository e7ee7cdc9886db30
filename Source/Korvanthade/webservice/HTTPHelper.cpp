#include "webservice/HTTPHelper.h"

#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Misc/ConfigCacheIni.h"

namespace
{
/** Where the service key lives in the game's configuration. */
const TCHAR* const ServiceKeySection = TEXT("/Script/Korvanthade.HTTPHelper");
const TCHAR* const ServiceKeyName = TEXT("ServiceKey");

/** Read for every body, never kept: a changed setting applies to the next request. */
FString ReadServiceKey()
{
	FString Key;
	GConfig->GetString(ServiceKeySection, ServiceKeyName, Key, GGameIni);
	return Key;
}

bool IsKeptAsIs(uint8 Byte)
{
	return (Byte >= 'A' && Byte <= 'Z') || (Byte >= 'a' && Byte <= 'z') || (Byte >= '0' && Byte <= '9') ||
	       Byte == '*' || Byte == '-' || Byte == '.' || Byte == '_';
}

/**
 * One value as the application/x-www-form-urlencoded serializer of the WHATWG URL Standard writes
 * it: UTF-8 bytes, with letters, digits and *-._ kept, a space as '+', and every other byte as %XX.
 */
void AppendFormEncoded(FString& Out, const FString& Value)
{
	static const TCHAR HexDigits[] = TEXT("0123456789ABCDEF");
	// Core's conversion takes an unpaired surrogate as U+FFFD, as the standard's UTF-8 encoding does.
	const FTCHARToUTF8 Utf8(Value);
	for (int32 Index = 0; Index < Utf8.Length(); ++Index)
	{
		const uint8 Byte = static_cast<uint8>(Utf8.Get()[Index]);
		if (IsKeptAsIs(Byte))
		{
			Out.AppendChar(static_cast<TCHAR>(Byte));
		}
		else if (Byte == ' ')
		{
			Out.AppendChar(TEXT('+'));
		}
		else
		{
			Out.AppendChar(TEXT('%'));
			Out.AppendChar(HexDigits[Byte >> 4]);
			Out.AppendChar(HexDigits[Byte & 0x0F]);
		}
	}
}

struct FFormField
{
	const TCHAR* Name;
	FString Value;
};

/** "Name=Value" pairs joined by '&'; the names are plain ASCII words, which the encoding leaves as they are. */
FString BuildFormBody(std::initializer_list<FFormField> Fields)
{
	FString Body;
	for (const FFormField& Field : Fields)
	{
		if (!Body.IsEmpty())
		{
			Body.AppendChar(TEXT('&'));
		}
		Body += Field.Name;
		Body.AppendChar(TEXT('='));
		AppendFormEncoded(Body, Field.Value);
	}
	return Body;
}

/** Sets verb and body, binds the completion to the client (held weakly) and starts the request. */
template <typename HandlerType>
void PostForm(const FHttpRequestRef& Request, const FString& Body, UHTTPHelper* Client, HandlerType Handler)
{
	Request->SetVerb(TEXT("POST"));
	Request->SetContentAsString(Body);
	Request->OnProcessRequestComplete().BindUObject(Client, Handler);
	// A refused start has already delivered its failure; there is nothing else to do with the result.
	Request->ProcessRequest();
}

/** One completion: a fresh record, decoded only when the exchange succeeded, broadcast with the flag. */
template <typename RecordType, typename DelegateType>
void DeliverResult(const FHttpResponsePtr& Response, bool bConnectedSuccessfully,
                   void (*Parse)(FHttpResponsePtr, RecordType&), const DelegateType& Delegate)
{
	RecordType Record;
	const bool bSuccess = UHTTPHelper::IsSuccessfulResponse(Response, bConnectedSuccessfully);
	if (bSuccess)
	{
		Parse(Response, Record);
	}
	Delegate.Broadcast(Record, bSuccess);
}
} // namespace

UHTTPHelper::UHTTPHelper()
{
	HttpModule = &FHttpModule::Get();
}

UHTTPHelper::~UHTTPHelper() = default;

void UHTTPHelper::Login(FString Url, FString username, FString password)
{
	const FString Body = BuildFormBody({{TEXT("Digest"), ReadServiceKey()},
	                                    {TEXT("Username"), MoveTemp(username)},
	                                    {TEXT("Password"), MoveTemp(password)}});
	PostForm(CreateFormPostRequest(MoveTemp(Url)), Body, this, &UHTTPHelper::OnLoginRequestComplete);
}

void UHTTPHelper::Logout(FString Url, FPlayerOnlineProfile onLineProfile)
{
	const FString Body = BuildFormBody({{TEXT("Digest"), ReadServiceKey()}, {TEXT("IdStudente"), onLineProfile.Id}});
	PostForm(CreateFormPostRequest(MoveTemp(Url)), Body, this, &UHTTPHelper::OnLogoutRequestComplete);
}

void UHTTPHelper::LoadScore(FString Url, FPlayerOnlineProfile onLineProfile, FString gameCode)
{
	const FString Body = BuildFormBody({{TEXT("Digest"), ReadServiceKey()},
	                                    {TEXT("userID"), onLineProfile.Id},
	                                    {TEXT("gameCode"), MoveTemp(gameCode)}});
	PostForm(CreateFormPostRequest(MoveTemp(Url)), Body, this, &UHTTPHelper::OnLoadScoreRequestComplete);
}

void UHTTPHelper::SendScore(FString Url, FPlayerOnlineProfile onLineProfile, int32 score, int32 currentLevel,
                            int32 lastLevel, int32 selectedCharacter, FString gameCode)
{
	const FString Body = BuildFormBody({{TEXT("Digest"), ReadServiceKey()},
	                                    {TEXT("userID"), onLineProfile.Id},
	                                    {TEXT("totalScore"), FString::FromInt(score)},
	                                    {TEXT("currentLevel"), FString::FromInt(currentLevel)},
	                                    {TEXT("lastLevel"), FString::FromInt(lastLevel)},
	                                    {TEXT("selectedCharacters"), FString::FromInt(selectedCharacter)},
	                                    {TEXT("gameCode"), MoveTemp(gameCode)}});
	PostForm(CreateFormPostRequest(MoveTemp(Url)), Body, this, &UHTTPHelper::OnSendScoreRequestComplete);
}

bool UHTTPHelper::IsSuccessfulResponse(FHttpResponsePtr Response, bool bConnectedSuccessfully)
{
	if (!Response.IsValid() || !bConnectedSuccessfully)
	{
		return false;
	}
	// Unsigned wrap-around puts every code below 200, zero and negatives included, far above 6.
	return static_cast<uint32>(Response->GetResponseCode()) - 200u <= 6u;
}

FHttpRequestRef UHTTPHelper::CreateFormPostRequest(FString Url)
{
	const FHttpRequestRef Request = HttpModule->CreateRequest();
	Request->SetURL(Url);
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/x-www-form-urlencoded"));
	return Request;
}

void UHTTPHelper::OnLoginRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                         bool bConnectedSuccessfully)
{
	DeliverResult(Response, bConnectedSuccessfully, &UHTTPHelper::ParseGenericResponse, OnLoginResponse);
}

void UHTTPHelper::OnLogoutRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                          bool bConnectedSuccessfully)
{
	DeliverResult(Response, bConnectedSuccessfully, &UHTTPHelper::ParseGenericResponse, OnLogoutResponse);
}

void UHTTPHelper::OnLoadScoreRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                             bool bConnectedSuccessfully)
{
	DeliverResult(Response, bConnectedSuccessfully, &UHTTPHelper::ParseOnlineSavegameResponse, OnLoadScoreResponse);
}

void UHTTPHelper::OnSendScoreRequestComplete(FHttpRequestPtr Request, FHttpResponsePtr Response,
                                             bool bConnectedSuccessfully)
{
	DeliverResult(Response, bConnectedSuccessfully, &UHTTPHelper::ParseOnlineSavegameResponse, OnSendScoreResponse);
}

void UHTTPHelper::ParseGenericResponse(FHttpResponsePtr Response, FGenericResponse& OutResponse)
{
	if (Response.IsValid())
	{
		FillRecordFromJsonText(Response->GetContentAsString(), OutResponse);
	}
}

void UHTTPHelper::ParseOnlineSavegameResponse(FHttpResponsePtr Response, FOnlineSavegameResponse& OutResponse)
{
	if (Response.IsValid())
	{
		FillRecordFromJsonText(Response->GetContentAsString(), OutResponse);
	}
}

template <typename RecordType>
void UHTTPHelper::FillRecordFromJsonText(const FString& JsonText, RecordType& OutRecord)
{
	// The converter reads the whole text before it writes a field, and says nothing we would act on.
	FJsonObjectConverter::JsonObjectStringToUStruct(JsonText, &OutRecord, 0, 0, false);
}
