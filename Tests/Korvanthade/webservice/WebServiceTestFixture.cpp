#include "WebServiceTestFixture.h"

#include "EngineExitEnvironment.h"

#include "Blueprint/BlueprintClassBuilder.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/Package.h"

// The engine runs for the whole process and quits after the last test.
static testing::Environment* const GEngineExit = testing::AddGlobalTestEnvironment(new FEngineExitEnvironment());

namespace
{
std::vector<FDelivery> GDeliveries;
bool GInCall = false;

struct FBinding
{
	const TCHAR* Delegate;
	const TCHAR* Event;
	const TCHAR* Signature;
	bool bGeneric;
};

const FBinding Bindings[] = {
    {TEXT("OnLoginResponse"), TEXT("OnLoginDone"), TEXT("LoginResponseSignature__DelegateSignature"), true},
    {TEXT("OnLogoutResponse"), TEXT("OnLogoutDone"), TEXT("LogouteResponseSignature__DelegateSignature"), true},
    {TEXT("OnSendScoreResponse"), TEXT("OnSendScoreDone"), TEXT("SendScoreResponseSignature__DelegateSignature"),
     false},
    {TEXT("OnLoadScoreResponse"), TEXT("OnLoadScoreDone"), TEXT("LoadScoreResponseSignature__DelegateSignature"),
     false},
};

/** The Blueprint class of the listening content: one custom event per delegate, each recording what it got. */
UClass* ListenerClass()
{
	static UClass* Class = nullptr;
	if (!Class)
	{
		UPackage* Package = FindPackage(TEXT("/Script/Korvanthade"));
		FBlueprintClassBuilder Builder(UObject::StaticClass(), TEXT("BP_WebServiceListener_C"));
		for (const FBinding& Binding : Bindings)
		{
			Builder.AddCustomEvent(Binding.Event, FindObject<UFunction>(Package, Binding.Signature),
			                       [Binding](UObject* Self, FBlueprintFrame& Frame)
			                       {
				                       FDelivery Delivery;
				                       Delivery.Delegate = Binding.Delegate;
				                       Delivery.Listener = Self;
				                       if (Binding.bGeneric)
				                       {
					                       Delivery.Generic = Frame.Get<FGenericResponse>(TEXT("ResponseStruct"));
				                       }
				                       else
				                       {
					                       Delivery.Savegame =
					                           Frame.Get<FOnlineSavegameResponse>(TEXT("ResponseStruct"));
				                       }
				                       Delivery.bSuccess = Frame.Get<bool>(TEXT("bSuccess"));
				                       Delivery.bDuringCall = GInCall;
				                       GDeliveries.push_back(Delivery);
			                       });
		}
		Class = Builder.Build();
	}
	return Class;
}
} // namespace

void FWebServiceTest::SetUp()
{
	GDeliveries.clear();
	FSchoolServiceOptions Options;
	Options.ServiceKey = FStringToUTF8(ConfiguredServiceKey());
	Service = std::make_unique<FSchoolService>(Options);
	ASSERT_TRUE(Service->Start()) << Service->GetError();
	Client.Reset(NewBoundClient(Listener));
}

void FWebServiceTest::TearDown()
{
	// Nothing of this test may arrive during the next one.
	WaitUntilNothingIsInFlight();
	Client.Reset();
	Listener.Reset();
	Service.reset();
	GDeliveries.clear();
	FObjectTest::TearDown();
}

UHTTPHelper* FWebServiceTest::NewBoundClient(TStrongObjectPtr<UObject>& OutListener)
{
	UHTTPHelper* NewClient = NewObject<UHTTPHelper>();
	OutListener.Reset(NewObject<UObject>(GetTransientPackage(), ListenerClass()));
	for (const FBinding& Binding : Bindings)
	{
		FString Error;
		EXPECT_TRUE(FBlueprintAccess::BindEvent(NewClient, Binding.Delegate, OutListener.Get(), Binding.Event, &Error))
		    << Utf8(Error);
	}
	return NewClient;
}

bool FWebServiceTest::WaitForDeliveries(size_t Count) const
{
	return TickEngineUntil([Count]() { return GDeliveries.size() >= Count; });
}

bool FWebServiceTest::WaitForRequests(size_t Count) const
{
	return TickEngineUntil([this, Count]() { return Service->GetRequestCount() >= Count; });
}

void FWebServiceTest::WaitUntilNothingIsInFlight() const
{
	FHttpManager& Manager = FHttpModule::Get().GetHttpManager();
	TickEngineUntil([&Manager]() { return Manager.GetNumActiveRequests() == 0; });
	TickEngineFor(0.02);
}

FString FWebServiceTest::Url(const char* Path) const
{
	const std::string Text = Service->GetUrl(Path);
	return UTF8ToFString(Text.data(), Text.size());
}

FString FWebServiceTest::ConfiguredServiceKey()
{
	FString Key;
	GConfig->GetString(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"), Key, GGameIni);
	return Key;
}

FPlayerOnlineProfile FWebServiceTest::ProfileWithId(const TCHAR* Id)
{
	FPlayerOnlineProfile Profile;
	Profile.Id = Id;
	return Profile;
}

std::vector<FDelivery>& FWebServiceTest::Deliveries()
{
	return GDeliveries;
}

void FWebServiceTest::SetInCall(bool bInCall)
{
	GInCall = bInCall;
}

bool FWebServiceTest::AreAllTextFieldsEmpty(const UStruct* Struct, const void* Value)
{
	for (const FProperty* Field : Struct->GetPropertyLink())
	{
		if (const FStructProperty* Nested = CastField<FStructProperty>(Field))
		{
			if (!AreAllTextFieldsEmpty(Nested->Struct, Nested->ContainerPtrToValuePtr<void>(Value)))
			{
				return false;
			}
		}
		else if (!CastField<FStrProperty>(Field)->ContainerPtrToValuePtr<FString>(Value)->IsEmpty())
		{
			return false;
		}
	}
	return true;
}
