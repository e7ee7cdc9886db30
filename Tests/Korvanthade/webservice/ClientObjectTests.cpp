// The client object as content and the engine see it: its reflected class, the four delegates
// content binds, and the four operations it calls by name.

#include "Modules/ModuleManager.h"
#include "WebServiceTestFixture.h"

namespace
{
using ClientObject = FWebServiceTest;

TEST_F(ClientObject, IsAPlainObjectClassOfTheModulesPackage)
{
	UClass* Class = UHTTPHelper::StaticClass();
	EXPECT_EQ(Class->GetName(), FString(TEXT("HTTPHelper")));
	EXPECT_EQ(Class->GetOuter(), FindPackage(TEXT("/Script/Korvanthade")));
	EXPECT_EQ(Class->GetSuperClass(), UObject::StaticClass());
	// The flags decide whether a class reads its values from configuration, not the name checked
	// next: ClassConfigName is inherited and is set even though CLASS_Config is not.
	EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Config | CLASS_DefaultConfig));
	EXPECT_EQ(Class->ClassConfigName, FName(TEXT("Engine"))) << "the object base's configuration name";
	EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_RequiredAPI)) << "exported from the module";
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("HTTP"))) << "a client exists, so the HTTP module runs";
}

TEST_F(ClientObject, HasFourAssignableDelegatesInOrder)
{
	// The signature names are compared exactly as reflected, "LogouteResponseSignature" included,
	// with the ending the engine gives to delegate signatures. Rows stand in order of declaration
	// because they are matched by index.
	const std::pair<const TCHAR*, const TCHAR*> Expected[] = {
	    {TEXT("OnLoginResponse"), TEXT("LoginResponseSignature__DelegateSignature")},
	    {TEXT("OnLogoutResponse"), TEXT("LogouteResponseSignature__DelegateSignature")},
	    {TEXT("OnSendScoreResponse"), TEXT("SendScoreResponseSignature__DelegateSignature")},
	    {TEXT("OnLoadScoreResponse"), TEXT("LoadScoreResponseSignature__DelegateSignature")},
	};
	const TArray<FProperty*>& Properties = UHTTPHelper::StaticClass()->GetChildProperties();
	ASSERT_EQ(Properties.Num(), 4) << "the HTTP module reference is not reflected";
	for (int32 Index = 0; Index < 4; ++Index)
	{
		const auto* Delegate = CastField<FMulticastInlineDelegateProperty>(Properties[Index]);
		ASSERT_NE(Delegate, nullptr) << Index;
		EXPECT_EQ(Delegate->GetName(), FString(Expected[Index].first));
		EXPECT_EQ(Delegate->SignatureFunction->GetName(), FString(Expected[Index].second));
		// The exact comparison also shows that CPF_BlueprintCallable is absent, which is why the
		// broadcast below has to be refused.
		EXPECT_EQ(Delegate->GetPropertyFlags(), CPF_BlueprintAssignable | CPF_NativeAccessSpecifierPublic);

		FString Error;
		EXPECT_FALSE(FBlueprintAccess::BroadcastDelegate(Client.Get(), Expected[Index].first, &Error))
		    << "content binds these delegates but cannot broadcast them";
		// This test binds nothing itself, so it relies on the fixture having bound handlers to the
		// client's delegates beforehand.
		EXPECT_TRUE(FBlueprintAccess::GetDelegate(Client.Get(), Expected[Index].first)->IsBound());
	}
}

// One expected parameter, with its type written as GetCPPType spells it.
struct FParameter
{
	const TCHAR* Name;
	const TCHAR* Type;
};

// An operation as content sees it. Parameters are listed in order of declaration and matched by
// index; there is no field for a result, as the test requires that there is none.
struct FFunctionShape
{
	const TCHAR* Name;
	std::vector<FParameter> Parameters;
};

TEST_F(ClientObject, OperationsAreCallableWithTheirParametersInOrderByValue)
{
	const FFunctionShape Shapes[] = {
	    {TEXT("Login"),
	     {{TEXT("Url"), TEXT("FString")}, {TEXT("username"), TEXT("FString")}, {TEXT("password"), TEXT("FString")}}},
	    {TEXT("Logout"), {{TEXT("Url"), TEXT("FString")}, {TEXT("onLineProfile"), TEXT("FPlayerOnlineProfile")}}},
	    {TEXT("LoadScore"),
	     {{TEXT("Url"), TEXT("FString")},
	      {TEXT("onLineProfile"), TEXT("FPlayerOnlineProfile")},
	      {TEXT("gameCode"), TEXT("FString")}}},
	    {TEXT("SendScore"),
	     {{TEXT("Url"), TEXT("FString")},
	      {TEXT("onLineProfile"), TEXT("FPlayerOnlineProfile")},
	      {TEXT("score"), TEXT("int32")},
	      {TEXT("currentLevel"), TEXT("int32")},
	      {TEXT("lastLevel"), TEXT("int32")},
	      {TEXT("selectedCharacter"), TEXT("int32")},
	      {TEXT("gameCode"), TEXT("FString")}}},
	};
	EXPECT_EQ(UHTTPHelper::StaticClass()->GetOwnFunctions().Num(), 4) << "nothing else is reflected";
	for (const FFunctionShape& Shape : Shapes)
	{
		// Passing false keeps the search to this class and leaves out its bases. Together with the
		// count of four above, the table then covers the reflected functions completely.
		const UFunction* Function = UHTTPHelper::StaticClass()->FindFunctionByName(Shape.Name, false);
		ASSERT_NE(Function, nullptr) << Utf8(Shape.Name);
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_Native | FUNC_Final | FUNC_Public));
		// With neither out parameters nor a return property, a call hands nothing back to its
		// caller.
		EXPECT_FALSE(Function->HasAnyFunctionFlags(FUNC_Static | FUNC_Const | FUNC_BlueprintPure | FUNC_Event |
		                                           FUNC_BlueprintEvent | FUNC_HasOutParms));
		EXPECT_EQ(Function->GetReturnProperty(), nullptr);
		const TArray<FProperty*>& Parameters = Function->GetChildProperties();
		// The loop indexes the expected list by the reflected count, so differing lengths must
		// stop the test here.
		ASSERT_EQ(Parameters.Num(), static_cast<int32>(Shape.Parameters.size())) << Utf8(Shape.Name);
		for (int32 Index = 0; Index < Parameters.Num(); ++Index)
		{
			EXPECT_EQ(Parameters[Index]->GetName(), FString(Shape.Parameters[Index].Name))
			    << Utf8(Shape.Name) << ": spelled as declared";
			EXPECT_EQ(Parameters[Index]->GetCPPType(), FString(Shape.Parameters[Index].Type)) << Utf8(Shape.Name);
			EXPECT_EQ(Parameters[Index]->GetPropertyFlags(), CPF_Parm) << "a plain input by value";
		}
	}
}

TEST_F(ClientObject, ContentCallsOperationsByNameWithFittingArgumentsOnly)
{
	FString Error;
	// The 5 stands in the place of username, which is an FString. The other two arguments fit, so
	// the refusal can come from that one alone.
	EXPECT_FALSE(CallBlueprintFunction(Client.Get(), TEXT("Login"), &Error, Url("/login"), 5, FString()))
	    << "a number is no user name";
	EXPECT_FALSE(CallBlueprintFunction(Client.Get(), TEXT("IsSuccessfulResponse"), &Error))
	    << "the success test is native only";
	EXPECT_FALSE(CallBlueprintFunction(Client.Get(), TEXT("CreateFormPostRequest"), &Error, Url("/login")));
	// Gives the engine time to run, so that a request sent by mistake could reach the service.
	// Counting at once might read zero merely because nothing had arrived yet.
	TickEngineFor(0.05);
	EXPECT_EQ(Service->GetRequestCount(), 0u) << "a refused call sends nothing";
	EXPECT_TRUE(Deliveries().empty());
}
} // namespace
