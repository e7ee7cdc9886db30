// Dynamic multicast delegates as content binds them, with the broadcast rules of the object system.

#include "Blueprint/BlueprintClassBuilder.h"
#include "CoreMinimal.h"
#include "ObjectTestFixture.h"
#include "Printers.h"
#include "Reflection/TestObjects.h"
#include "UObject/GCObject.h"
#include "webservice/HTTPHelper.h"

#include <gtest/gtest.h>

namespace
{
// Exercises a multicast delegate through bindings made of an object and a function name: call
// order, changes made in mid-broadcast, removal of dead bindings, and signatures that fit one
// another. The tests bind receivers, broadcast a response record with a success flag, then read
// what the receivers stored in ReceivedLogins. A receiver's OnHandleLogin hook lets a test act
// while a broadcast is running. The two shared receivers sit in strong pointers, so the garbage
// collection that one test runs cannot take them.
class ScriptDelegate : public FObjectTest
{
protected:
	// The function is given by name and not checked here, so a test can also build a binding to a
	// function the object lacks, or to NAME_None.
	static FScriptDelegate Binding(UObject* Object, FName Function)
	{
		FScriptDelegate Result;
		Result.BindUFunction(Object, Function);
		return Result;
	}

	// Content.Id is fixed at "42" so that a test can see a nested member arrive along with Result.
	static FGenericResponse Record(const TCHAR* Result)
	{
		FGenericResponse Response;
		Response.Result = Result;
		Response.Content.Id = TEXT("42");
		return Response;
	}

	FLoginResponseSignature Delegate;
	TStrongObjectPtr<UTestObject> First{NewObject<UTestObject>()};
	TStrongObjectPtr<UTestObject> Second{NewObject<UTestObject>()};
};

TEST_F(ScriptDelegate, BroadcastWithoutBindingsDoesNothing)
{
	Delegate.Broadcast(Record(TEXT("OK")), true);
	EXPECT_FALSE(Delegate.IsBound());
	EXPECT_EQ(Delegate.Num(), 0);
}

TEST_F(ScriptDelegate, BindingsRunInTheOrderTheyWereBoundWithTheSameValues)
{
	// The hooks below hold this vector by reference, so they must not be called once the test body
	// has returned.
	std::vector<UTestObject*> Order;
	First->OnHandleLogin = [&](UTestObject* Self)
	{
		Order.push_back(Self);
	};
	Second->OnHandleLogin = [&](UTestObject* Self)
	{
		Order.push_back(Self);
	};
	Delegate.AddUnique(Binding(First.Get(), TEXT("HandleLogin")));
	Delegate.AddUnique(Binding(Second.Get(), TEXT("HandleLogin")));
	// Repeats the first pair. The list should stay First, Second, and one broadcast should make
	// two calls, not three.
	Delegate.AddUnique(Binding(First.Get(), TEXT("HandleLogin")));

	const FGenericResponse Sent = Record(TEXT("OK"));
	Delegate.Broadcast(Sent, true);
	// Stops the test on a wrong count, because the next lines index entries 0 and 1.
	ASSERT_EQ(Order.size(), 2u) << "AddUnique kept one binding per object and function";
	EXPECT_EQ(Order[0], First.Get());
	EXPECT_EQ(Order[1], Second.Get());
	for (UTestObject* Receiver : {First.Get(), Second.Get()})
	{
		ASSERT_EQ(Receiver->ReceivedLogins.size(), 1u);
		EXPECT_EQ(Receiver->ReceivedLogins[0].first.Result, FString(TEXT("OK")));
		EXPECT_EQ(Receiver->ReceivedLogins[0].first.Content.Id, FString(TEXT("42")));
		EXPECT_TRUE(Receiver->ReceivedLogins[0].second);
	}
	EXPECT_EQ(Sent.Result, FString(TEXT("OK"))) << "the record passed in is unchanged";
}

TEST_F(ScriptDelegate, ChangesMadeByAHandlerApplyFromTheNextBroadcast)
{
	TStrongObjectPtr<UTestObject> Late(NewObject<UTestObject>());
	// The handler edits the list it is being called from: it removes itself and the receiver due
	// next, and adds a new one. A broadcast that walked the live list would miss Second or reach
	// Late too early.
	First->OnHandleLogin = [&](UTestObject* Self)
	{
		Delegate.Remove(Self, TEXT("HandleLogin"));
		Delegate.Remove(Second.Get(), TEXT("HandleLogin"));
		Delegate.AddUnique(Binding(Late.Get(), TEXT("HandleLogin")));
	};
	Delegate.AddUnique(Binding(First.Get(), TEXT("HandleLogin")));
	Delegate.AddUnique(Binding(Second.Get(), TEXT("HandleLogin")));

	Delegate.Broadcast(Record(TEXT("one")), true);
	EXPECT_EQ(First->ReceivedLogins.size(), 1u);
	EXPECT_EQ(Second->ReceivedLogins.size(), 1u) << "unbound during the broadcast, still visited by it";
	EXPECT_EQ(Late->ReceivedLogins.size(), 0u) << "bound during the broadcast, not visited by it";

	// By now the list holds Late alone. The flag is false this time, which tells this call from
	// the first one.
	Delegate.Broadcast(Record(TEXT("two")), false);
	EXPECT_EQ(First->ReceivedLogins.size(), 1u);
	EXPECT_EQ(Second->ReceivedLogins.size(), 1u);
	ASSERT_EQ(Late->ReceivedLogins.size(), 1u);
	EXPECT_FALSE(Late->ReceivedLogins[0].second);
}

TEST_F(ScriptDelegate, GoneObjectsAreDroppedWhileMarkedOnesAndMissingFunctionsAreSkippedAndKept)
{
	// A raw pointer holds nothing, so the collection below takes this object and leaves its
	// binding without a target.
	UTestObject* Doomed = NewObject<UTestObject>();
	Delegate.AddUnique(Binding(Doomed, TEXT("HandleLogin")));
	Delegate.AddUnique(Binding(First.Get(), TEXT("HandleLogin")));
	Delegate.AddUnique(Binding(Second.Get(), TEXT("NoSuchFunction")));
	Delegate.AddUnique(Binding(Second.Get(), NAME_None));
	// Rooted so that the collection keeps it in memory even though it is marked as garbage. That
	// gives a binding whose object still exists but must not be called.
	UTestObject* Marked = NewObject<UTestObject>();
	Marked->AddToRoot();
	Delegate.AddUnique(Binding(Marked, TEXT("HandleLogin")));
	Marked->MarkAsGarbage();
	CollectGarbage();

	Delegate.Broadcast(Record(TEXT("OK")), true);
	EXPECT_EQ(First->ReceivedLogins.size(), 1u);
	EXPECT_TRUE(Marked->ReceivedLogins.empty()) << "an object marked for destruction is not called";
	const TArray<FScriptDelegate>& Remaining = Delegate.GetInvocationList();
	// Five bindings were offered and two are gone, so 5 - 2 = 3 remain, still in the order they
	// were added.
	ASSERT_EQ(Remaining.Num(), 3) << "the gone object's binding and the nameless one are removed";
	EXPECT_EQ(Remaining[0].GetUObject(), First.Get());
	EXPECT_EQ(Remaining[1].GetFunctionName(), FName(TEXT("NoSuchFunction")));
	// The object is marked as garbage, so the lookup uses the accessor that still returns such
	// objects.
	EXPECT_EQ(Remaining[2].GetUObjectEvenIfUnreachable(), Marked);
	// Undoes AddToRoot; otherwise the object would outlive this test.
	Marked->RemoveFromRoot();
}

TEST_F(ScriptDelegate, BlueprintEventsOfOneSignatureFitTheOtherDelegateOfThatSignature)
{
	UFunction* LoginSignature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
	                                                  TEXT("LoginResponseSignature__DelegateSignature"));
	UFunction* LogoutSignature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
	                                                   TEXT("LogouteResponseSignature__DelegateSignature"));
	UFunction* SendSignature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
	                                                 TEXT("SendScoreResponseSignature__DelegateSignature"));
	UFunction* LoadSignature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
	                                                 TEXT("LoadScoreResponseSignature__DelegateSignature"));
	// The names differ in each pair, so a match has to come from the parameters. The login and
	// load signatures show that the check can also say no.
	EXPECT_TRUE(LoginSignature->IsSignatureCompatibleWith(LogoutSignature));
	EXPECT_TRUE(SendSignature->IsSignatureCompatibleWith(LoadSignature));
	EXPECT_FALSE(LoginSignature->IsSignatureCompatibleWith(LoadSignature));

	FString Seen;
	// The event takes its parameters from the login signature but is bound to the logout delegate
	// below.
	UClass* Listener = FBlueprintClassBuilder(UObject::StaticClass(), TEXT("BP_SignatureListener_C"))
	                       .AddCustomEvent(TEXT("OnReply"), LoginSignature,
	                                       [&](UObject*, FBlueprintFrame& Frame)
	                                       {
		                                       // Parameters are fetched by name, so both names must
		                                       // match those of the signature. A Result of "bye"
		                                       // with a false flag gives "bye-".
		                                       Seen = Frame.Get<FGenericResponse>(TEXT("ResponseStruct")).Result +
		                                              (Frame.Get<bool>(TEXT("bSuccess")) ? TEXT("+") : TEXT("-"));
	                                       })
	                       .Build();
	TStrongObjectPtr<UObject> Instance(NewObject<UObject>(GetTransientPackage(), Listener));
	FLogouteResponseSignature Logout;
	Logout.AddUnique(Binding(Instance.Get(), TEXT("OnReply")));
	Logout.Broadcast(Record(TEXT("bye")), false);
	EXPECT_EQ(Seen, FString(TEXT("bye-")));
}
} // namespace
