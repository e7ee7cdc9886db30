// The game's screens: the loading screen the game instance shows around every map load, and the
// login screen of the entry map, which logs the pupil in through the game instance's web service.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/BlueprintClassBuilder.h"
#include "Blueprint/UserWidget.h"
#include "Demo/DemoSession.h"
#include "DemoContent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "webservice/HTTPHelper.h"

namespace
{
const FDemoPackage LoadingScreen(TEXT("/Game/UI/WBP_LoadingScreen"), [](UPackage* Package) {
	FBlueprintClassBuilder(UUserWidget::StaticClass(), TEXT("WBP_LoadingScreen_C"), Package->GetName())
		.ImplementEvent(TEXT("OnInitialized"), [](UObject*, FBlueprintFrame&) { FDemoSession::Get().NoteLoadingScreen(); })
		.Build();
});

const FDemoPackage LoginScreen(TEXT("/Game/UI/WBP_LoginScreen"), [](UPackage* Package) {
	FBlueprintClassBuilder(UUserWidget::StaticClass(), TEXT("WBP_LoginScreen_C"), Package->GetName())
		// The pupil presses "Log in": the screen hands the name and password to the game's web service.
		.AddCustomEvent(TEXT("Submit"), nullptr,
			[](UObject* Self, FBlueprintFrame&) {
				FDemoSession& Session = FDemoSession::Get();
				UWorld* World = Self->GetWorld();
				UGameInstance* Game = World ? World->GetGameInstance() : nullptr;
				UHTTPHelper* Service = nullptr;
				FString Url;
				FString Error;
				if (!FBlueprintAccess::GetPropertyValue(Game, TEXT("WebService"), Service, &Error) ||
					!FBlueprintAccess::GetPropertyValue(Game, TEXT("ServiceUrl"), Url, &Error) ||
					!CallBlueprintFunction(Service, TEXT("Login"), &Error, Url + TEXT("/login"), Session.Username,
						Session.Password))
				{
					Session.Fail(TEXT("Logging in"), Error);
				}
			})
		.Build();
});
} // namespace
