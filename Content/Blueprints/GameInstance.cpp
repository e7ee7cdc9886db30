// The game instance of the demo, as content derives it from the game's loading-screen instance: it
// shows the loading screen around every map load, owns the web service the screens talk through,
// and takes the session from step to step as the service's replies arrive.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/BlueprintClassBuilder.h"
#include "Blueprint/UserWidget.h"
#include "Containers/Ticker.h"
#include "Demo/DemoSession.h"
#include "DemoContent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Sound/SoundBase.h"
#include "framework/GameInstanceWithLoadingScreen.h"
#include "framework/KorvanthadeWorldSettings.h"
#include "webservice/HTTPHelper.h"

namespace
{
// Delegate signatures are looked up as functions in the game's script package. A custom event is
// declared with the signature of the delegate it is bound to, and its handler then reads the
// arguments by their parameter names.
UFunction* Signature(const TCHAR* Name)
{
	return FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")), Name);
}

const TCHAR* DayTimeName(ELevelDaytime DayTime)
{
	switch (DayTime)
	{
		case ELevelDaytime::Day:
			return TEXT("Day");
		case ELevelDaytime::Sunset:
			return TEXT("Sunset");
		case ELevelDaytime::Night:
			return TEXT("Night");
	}
	// Reached only by a value outside the three cases, so that the transcript line still has text
	// to print.
	return TEXT("unknown");
}

template <typename T>
T GetVariable(UObject* Self, const TCHAR* Name)
{
	T Value{};
	FString Error;
	checkf(FBlueprintAccess::GetPropertyValue(Self, Name, Value, &Error), TEXT("%s"), *Error);
	return Value;
}

template <typename T>
void SetVariable(UObject* Self, const TCHAR* Name, const T& Value)
{
	FString Error;
	checkf(FBlueprintAccess::SetPropertyValue(Self, Name, Value, &Error), TEXT("%s"), *Error);
}

/** Calls an operation of the game's web service by name, as a Blueprint node does. */
template <typename... ArgTypes>
void CallService(UObject* Game, const TCHAR* What, const TCHAR* Operation, const TCHAR* Route, const ArgTypes&... Args)
{
	// The helper and the address are read from the game instance's variables at each call. A call
	// that cannot be made ends the session here; the answer to one that is made comes back through
	// the delegates bound in OnReceiveInit.
	FString Error;
	UHTTPHelper* Service = GetVariable<UHTTPHelper*>(Game, TEXT("WebService"));
	const FString Url = GetVariable<FString>(Game, TEXT("ServiceUrl")) + Route;
	if (!CallBlueprintFunction(Service, Operation, &Error, Url, Args...))
	{
		FDemoSession::Get().Fail(What, Error);
	}
}

/** Why an exchange gave nothing to go on, or empty when the reply can be used. */
FString ReplyProblem(bool bSuccess, const FString& Result, const FString& Message)
{
	// The exchange is judged before Result, which means something only when a reply came. A reply
	// with Result "KO" and Message "wrong key" gives: the service answered "KO": wrong key.
	if (!bSuccess)
	{
		return TEXT("the HTTP exchange failed (no connection, no answer, or a status outside 200 to 206)");
	}
	if (Result != TEXT("OK"))
	{
		return FString::Printf(TEXT("the service answered \"%s\": %s"), *FDemoSession::Printable(Result),
		                       Message.IsEmpty() ? TEXT("(no message)") : *FDemoSession::Printable(Message));
	}
	return FString();
}

/** Whether the service said that it holds no progress of this pupil in this game (a first game, not an error). */
bool SaysNothingIsSaved(const FOnlineSavegameResponse& Reply)
{
	// Both parts are needed: a "KO" with any other message, such as a refused pupil, is a real
	// error and has to reach ReplyProblem. The words are matched anywhere in the message, whatever
	// their case.
	return Reply.Result == TEXT("KO") && Reply.Message.Contains(TEXT("no saved progress"), ESearchCase::IgnoreCase);
}

/** Whether saved progress holds numbers where the game reads numbers. */
bool IsReadableProgress(const FOnlineSavegame& Progress)
{
	// Only the form of the numbers counts here, so the values are thrown away. An empty text or
	// "3a" fails, while "99" passes and is brought into the range of levels later, by the clamp in
	// OnProgressLoaded.
	int32 Ignored = 0;
	return DemoTryParseInt(Progress.currentLevel, Ignored) && DemoTryParseInt(Progress.lastLevel, Ignored) &&
	       DemoTryParseInt(Progress.totalScore, Ignored) && DemoTryParseInt(Progress.selectedCharacters, Ignored);
}

// Branches on the map that was loaded: the entry map leads to the login screen, any other map to
// the level controller it holds. The session's first request and its score both start from here.
void OnLevelLoaded(UObject* Self, FBlueprintFrame&)
{
	FDemoSession& Session = FDemoSession::Get();
	// Fail only requests the exit, so a map may still finish loading afterwards; nothing more may
	// be started or reported then.
	if (Session.HasFailed())
	{
		return;
	}
	UWorld* World = Self->GetWorld();
	// The function is called by name, as a Blueprint node would do it. A lookup that cannot be
	// invoked leaves Settings null and is reported below together with a missing world.
	FBlueprintCall Lookup(AKorvanthadeWorldSettings::StaticClass(), TEXT("GetKorvanthadeGameWorldSettings"));
	Lookup.Arg(Self);
	AKorvanthadeWorldSettings* Settings =
	    Lookup.Invoke() ? Lookup.GetReturnValue<AKorvanthadeWorldSettings*>() : nullptr;
	if (!World || !Settings)
	{
		Session.Fail(TEXT("Loading the level"), TEXT("the map did not load, or its world settings are not the game's"));
		return;
	}
	const ELevelDaytime DayTime = GetVariable<ELevelDaytime>(Settings, TEXT("DayTime"));
	USoundBase* Music = GetVariable<USoundBase*>(Settings, TEXT("LevelMusic"));
	const FString MapName = World->GetMapName();
	// Taking the note also clears it, so each load reports only a loading screen shown since the
	// last report. It must therefore be taken just once per load.
	Session.Step(FString::Printf(TEXT("Map %s loaded%s: time of day %s, music %s"), *MapName,
	                             Session.TakeLoadingScreenNote() ? TEXT(" behind the loading screen") : TEXT(""),
	                             DayTimeName(DayTime), Music ? *Music->GetName() : TEXT("none")));

	// The package name is compared, since the asset path in DemoAssets is the full path and not
	// the short map name printed above.
	if (World->GetPackage()->GetName() == DemoAssets::EntryMap)
	{
		UClass* LoginScreenClass = StaticLoadClass(UUserWidget::StaticClass(), DemoAssets::LoginScreenClass);
		UUserWidget* LoginScreen = CreateWidget<UUserWidget>(World, LoginScreenClass);
		FString Error;
		if (!CallBlueprintFunction(LoginScreen, TEXT("Submit"), &Error))
		{
			Session.Fail(TEXT("Showing the login screen"), Error);
		}
		return;
	}
	// The controller is found by its object name directly inside the persistent level, so a level
	// map must hold an actor named exactly LevelController, with a PlayLevel event.
	AActor* Controller =
	    Cast<AActor>(StaticFindObject(AActor::StaticClass(), World->PersistentLevel, TEXT("LevelController")));
	FString Error;
	if (!CallBlueprintFunction(Controller, TEXT("PlayLevel"), &Error))
	{
		Session.Fail(TEXT("Playing the level"), Error);
	}
}

void OnLoggedIn(UObject* Self, FBlueprintFrame& Frame)
{
	FDemoSession& Session = FDemoSession::Get();
	const FGenericResponse Reply = Frame.Get<FGenericResponse>(TEXT("ResponseStruct"));
	const FString Problem = ReplyProblem(Frame.Get<bool>(TEXT("bSuccess")), Reply.Result, Reply.Message);
	if (!Problem.IsEmpty())
	{
		Session.Fail(TEXT("Logging in"), Problem);
		return;
	}
	const FPlayerOnlineProfile& Profile = Reply.Content;
	// The profile is kept because two later requests need it: the level controller sends it with
	// the score, and OnScoreSent sends it with the logout.
	SetVariable(Self, TEXT("Profile"), Profile);
	Session.Step(FString::Printf(
	    TEXT("Logged in as %s %s (%s), pupil of %s %s at %s, %s"), *FDemoSession::Printable(Profile.Name),
	    *FDemoSession::Printable(Profile.Cognome), *FDemoSession::Printable(Profile.Username),
	    *FDemoSession::Printable(Profile.DocenteNome), *FDemoSession::Printable(Profile.DocenteCognome),
	    *FDemoSession::Printable(Profile.DocenteScuola),
	    *FDemoSession::Printable(Profile.DocenteLocalitaIstitutoScolastico)));
	CallService(Self, TEXT("Loading the saved progress"), TEXT("LoadScore"), TEXT("/loadscore"), Profile,
	            GetVariable<FString>(Self, TEXT("GameCode")));
}

void OnProgressLoaded(UObject* Self, FBlueprintFrame& Frame)
{
	FDemoSession& Session = FDemoSession::Get();
	const FOnlineSavegameResponse Reply = Frame.Get<FOnlineSavegameResponse>(TEXT("ResponseStruct"));
	const bool bSuccess = Frame.Get<bool>(TEXT("bSuccess"));
	FOnlineSavegame Progress = Reply.Content;
	// This case has to come before ReplyProblem, which would take the service's "KO" for a failure
	// and end a new pupil's first game. It is believed only after a successful exchange, so a
	// broken connection never counts as a first game.
	if (bSuccess && SaysNothingIsSaved(Reply))
	{
		Session.Step(FString::Printf(TEXT("No saved progress yet (the service says: %s): starting at level 1"),
		                             *FDemoSession::Printable(Reply.Message)));
		// Starts from an empty record, so nothing from the reply's content is carried along. The
		// four fields set here are the ones IsReadableProgress tests and the level controller
		// parses.
		Progress = FOnlineSavegame();
		Progress.currentLevel = TEXT("1");
		Progress.lastLevel = TEXT("1");
		Progress.totalScore = TEXT("0");
		Progress.selectedCharacters = TEXT("1");
	}
	else if (const FString Problem = ReplyProblem(bSuccess, Reply.Result, Reply.Message); !Problem.IsEmpty())
	{
		// Anything but the service's own "nothing saved" stops the game: playing on would overwrite real progress.
		Session.Fail(TEXT("Loading the saved progress"), Problem);
		return;
	}
	else if (!IsReadableProgress(Progress))
	{
		Session.Fail(TEXT("Loading the saved progress"), TEXT("the service's reply holds no readable progress"));
		return;
	}
	else
	{
		Session.Step(FString::Printf(
		    TEXT("Saved progress: level %s (furthest %s), total score %s, character %s"),
		    *FDemoSession::Printable(Progress.currentLevel), *FDemoSession::Printable(Progress.lastLevel),
		    *FDemoSession::Printable(Progress.totalScore), *FDemoSession::Printable(Progress.selectedCharacters)));
	}
	// Stored before the map change is queued, because the level controller reads it from the game
	// instance as soon as the level plays.
	SetVariable(Self, TEXT("Progress"), Progress);

	// A map change waits for the next frame: the engine refuses one from inside a reply's broadcast.
	const int32 LevelCount = static_cast<int32>(UE_ARRAY_COUNT(DemoAssets::LevelMaps));
	int32 Level = 1;
	DemoTryParseInt(Progress.currentLevel, Level);
	// Keeps the array index valid whatever number the service holds. With two maps, "5" becomes 2
	// and opens LevelMaps[1], the castle; "0" or "-3" becomes 1 and opens LevelMaps[0], the
	// forest.
	Level = std::clamp(Level, 1, LevelCount);
	const FString Map = DemoAssets::LevelMaps[Level - 1];
	// The ticker runs after this function has returned, so it holds the game instance weakly and
	// does nothing if the instance is gone by then. Map is captured by value for the same reason.
	const TWeakObjectPtr<UGameInstance> Game = Cast<UGameInstance>(Self);
	FTSTicker::GetCoreTicker().AddTicker(TEXT("OpenLevel"), 0.0f,
	                                     [Game, Map](float)
	                                     {
		                                     FString Error;
		                                     if (Game.IsValid() &&
		                                         !GEngine->LoadMap(*Game->GetWorldContext(), Map, Error))
		                                     {
			                                     FDemoSession::Get().Fail(TEXT("Loading the level"), Error);
		                                     }
		                                     // False takes the ticker off the list after one run;
		                                     // true would load the map again on every frame.
		                                     return false;
	                                     });
}

void OnScoreSent(UObject* Self, FBlueprintFrame& Frame)
{
	FDemoSession& Session = FDemoSession::Get();
	const FOnlineSavegameResponse Reply = Frame.Get<FOnlineSavegameResponse>(TEXT("ResponseStruct"));
	const FString Problem = ReplyProblem(Frame.Get<bool>(TEXT("bSuccess")), Reply.Result, Reply.Message);
	if (!Problem.IsEmpty())
	{
		Session.Fail(TEXT("Sending the score"), Problem);
		return;
	}
	Session.Step(FString::Printf(TEXT("Score sent: the service keeps total score %s, level %s (furthest %s)"),
	                             *Reply.Content.totalScore, *Reply.Content.currentLevel, *Reply.Content.lastLevel));
	// The logout waits for the service to confirm the score, so the two requests never overlap. A
	// score that was refused has already ended the session above.
	CallService(Self, TEXT("Logging out"), TEXT("Logout"), TEXT("/logout"),
	            GetVariable<FPlayerOnlineProfile>(Self, TEXT("Profile")));
}

void OnLoggedOut(UObject* Self, FBlueprintFrame& Frame)
{
	FDemoSession& Session = FDemoSession::Get();
	const FGenericResponse Reply = Frame.Get<FGenericResponse>(TEXT("ResponseStruct"));
	const FString Problem = ReplyProblem(Frame.Get<bool>(TEXT("bSuccess")), Reply.Result, Reply.Message);
	if (!Problem.IsEmpty())
	{
		Session.Fail(TEXT("Logging out"), Problem);
		return;
	}
	Session.Step(TEXT("Logged out"));
	// Last link of the chain: login, saved progress, level, score, logout. Only this path requests
	// exit status 0.
	Session.Finish();
}

void OnReceiveInit(UObject* Self, FBlueprintFrame&)
{
	UHTTPHelper* Service = NewObject<UHTTPHelper>(Self);
	// CallService and the level controller both find the helper through this variable, so it must
	// be set before the first map sends a request.
	SetVariable(Self, TEXT("WebService"), Service);
	const FString& SessionUrl = FDemoSession::Get().ServiceBaseUrl;
	// An empty session address leaves the class default set in the package below in force.
	if (!SessionUrl.IsEmpty())
	{
		SetVariable(Self, TEXT("ServiceUrl"), SessionUrl);
	}
	// Each pair names a delegate of the helper and the custom event that answers it. The event
	// names must match those given to AddCustomEvent below. All four are bound before any request
	// goes out, since a reply without a bound event would leave the session waiting.
	const std::pair<const TCHAR*, const TCHAR*> Bindings[] = {
	    {TEXT("OnLoginResponse"), TEXT("OnLoggedIn")},
	    {TEXT("OnLoadScoreResponse"), TEXT("OnProgressLoaded")},
	    {TEXT("OnSendScoreResponse"), TEXT("OnScoreSent")},
	    {TEXT("OnLogoutResponse"), TEXT("OnLoggedOut")},
	};
	for (const auto& [Delegate, Event] : Bindings)
	{
		FString Error;
		checkf(FBlueprintAccess::BindEvent(Service, Delegate, Self, Event, &Error), TEXT("%s"), *Error);
	}
}

const FDemoPackage
    GameInstance(TEXT("/Game/Blueprints/BP_GameInstance"),
                 [](UPackage* Package)
                 {
	                 // The class is loaded here because the WidgetClass default below needs the
	                 // class itself, not its path.
	                 UClass* LoadingScreenClass =
	                     StaticLoadClass(UUserWidget::StaticClass(), DemoAssets::LoadingScreenClass);
	                 // Login and logout replies share one signature, carrying FGenericResponse;
	                 // loading and sending a score share the other, carrying
	                 // FOnlineSavegameResponse. Each handler must read the struct of its own
	                 // signature.
	                 UFunction* LoginSignature = Signature(TEXT("LoginResponseSignature__DelegateSignature"));
	                 UFunction* SavegameSignature = Signature(TEXT("LoadScoreResponseSignature__DelegateSignature"));
	                 // The names given here are a contract held only by text: the handlers above
	                 // and the level controller look the variables up by the same strings, so a
	                 // rename has to be made in all those places.
	                 FBlueprintClassBuilder(UGameInstanceWithLoadingScreen::StaticClass(), TEXT("BP_GameInstance_C"),
	                                        Package->GetName())
	                     .AddVariable<UHTTPHelper*>(TEXT("WebService"))
	                     .AddVariable<FString>(TEXT("ServiceUrl"))
	                     .AddVariable<FString>(TEXT("GameCode"))
	                     .AddVariable<FPlayerOnlineProfile>(TEXT("Profile"))
	                     .AddVariable<FOnlineSavegame>(TEXT("Progress"))
	                     .SetDefault(TEXT("WidgetClass"), TSubclassOf<UUserWidget>(LoadingScreenClass))
	                     // The content's own setting of the service's address; the session may point it elsewhere.
	                     .SetDefault(TEXT("ServiceUrl"), FString(TEXT("http://127.0.0.1:8080")))
	                     .SetDefault(TEXT("GameCode"), FString(TEXT("KORVANTHADE")))
	                     .ImplementEvent(TEXT("ReceiveInit"), &OnReceiveInit)
	                     .ImplementEvent(TEXT("LevelLoaded"), &OnLevelLoaded)
	                     .AddCustomEvent(TEXT("OnLoggedIn"), LoginSignature, &OnLoggedIn)
	                     .AddCustomEvent(TEXT("OnLoggedOut"), LoginSignature, &OnLoggedOut)
	                     .AddCustomEvent(TEXT("OnProgressLoaded"), SavegameSignature, &OnProgressLoaded)
	                     .AddCustomEvent(TEXT("OnScoreSent"), SavegameSignature, &OnScoreSent)
	                     .Build();
                 });
} // namespace
