// Blueprint content as the engine runs it: classes made at run time, access by name under the
// Blueprint rules, calls by name, events bound to delegates.

#include "Blueprint/BlueprintAccess.h"
#include "Blueprint/BlueprintClassBuilder.h"
#include "CoreMinimal.h"
#include "ObjectTestFixture.h"
#include "Printers.h"
#include "Reflection/TestObjects.h"
#include "UObject/GCObject.h"

#include <gtest/gtest.h>

namespace
{
using Blueprint = FObjectTest;

TEST_F(Blueprint, PropertyAccessHonoursVisibilityAndReadOnly)
{
	// The strong pointer keeps the object alive for the whole test; a plain local pointer is not
	// seen by the collector.
	TStrongObjectPtr<UTestObject> Object(NewObject<UTestObject>());
	Object->ReadOnlyText = TEXT("shown");
	FString Text;
	FString Error;
	EXPECT_TRUE(FBlueprintAccess::GetPropertyValue(Object.Get(), TEXT("ReadOnlyText"), Text, &Error)) << Utf8(Error);
	EXPECT_EQ(Text, FString(TEXT("shown")));
	EXPECT_FALSE(FBlueprintAccess::SetPropertyValue(Object.Get(), TEXT("ReadOnlyText"), FString(TEXT("x")), &Error));
	EXPECT_TRUE(Error.Contains(TEXT("read-only")));
	EXPECT_EQ(Object->ReadOnlyText, FString(TEXT("shown")));

	// Passes an int32, the type of Counter; the text "7" is refused further down because values
	// are not converted.
	EXPECT_TRUE(FBlueprintAccess::SetPropertyValue(Object.Get(), TEXT("Counter"), 7));
	EXPECT_EQ(Object->Counter, 7);

	EXPECT_FALSE(FBlueprintAccess::GetPropertyValue(Object.Get(), TEXT("HiddenText"), Text, &Error));
	EXPECT_TRUE(Error.Contains(TEXT("not visible")));
	EXPECT_FALSE(FBlueprintAccess::SetPropertyValue(Object.Get(), TEXT("Counter"), FString(TEXT("7")), &Error))
	    << "a value of the wrong type is refused";
	EXPECT_FALSE(FBlueprintAccess::GetPropertyValue(Object.Get(), TEXT("NoSuchProperty"), Text, &Error));
}

TEST_F(Blueprint, CallsByNameNeedCallableFunctionsAndFittingArguments)
{
	TStrongObjectPtr<UTestObject> Object(NewObject<UTestObject>());
	FString Error;
	// The arguments are matched to the function's parameters by position and type: the number goes
	// to the counter, the text to the label.
	EXPECT_TRUE(CallBlueprintFunction(Object.Get(), TEXT("AddToCounter"), &Error, 5, FString(TEXT("five"))))
	    << Utf8(Error);
	EXPECT_EQ(Object->Counter, 5);
	EXPECT_EQ(Object->LastLabel, FString(TEXT("five")));

	// The calls run while this array is being filled, so the loop below only inspects their
	// results. Each row breaks a single rule, and Counter must still hold the 5 of the accepted
	// call once all of them are done.
	const struct
	{
		const char* Case;
		bool bRan;
	} Refusals[] = {
	    {"not callable", CallBlueprintFunction(Object.Get(), TEXT("NotCallableFromBlueprint"), &Error)},
	    {"unknown function", CallBlueprintFunction(Object.Get(), TEXT("NoSuchFunction"), &Error)},
	    {"wrong argument type",
	     CallBlueprintFunction(Object.Get(), TEXT("AddToCounter"), &Error, FString(TEXT("5")), FString(TEXT("x")))},
	    {"too many arguments",
	     CallBlueprintFunction(Object.Get(), TEXT("AddToCounter"), &Error, 1, FString(TEXT("x")), 2)},
	    {"no object", CallBlueprintFunction(nullptr, TEXT("AddToCounter"), &Error, 1, FString(TEXT("x")))},
	};
	for (const auto& Refusal : Refusals)
	{
		EXPECT_FALSE(Refusal.bRan) << Refusal.Case;
	}
	EXPECT_EQ(Object->Counter, 5) << "a refused call runs nothing";

	// The same call in separate steps, which is the way to get at a return value: add the
	// arguments in order, invoke, then read the result. It is given a class instead of an
	// instance, and 21 must come back as 42.
	FBlueprintCall Pure(UTestObject::StaticClass(), TEXT("Twice"));
	Pure.Arg(21);
	ASSERT_TRUE(Pure.Invoke()) << Utf8(Pure.GetError());
	EXPECT_EQ(Pure.GetReturnValue<int32>(), 42);
}

TEST_F(Blueprint, ClassesMadeAtRunTimeCarryDefaultsVariablesAndEvents)
{
	// The event body below captures this array by reference, so it has to outlive every call of
	// the event.
	TArray<int32> Pings;
	// Builds a subclass of the native test class with two variables, a default for one of them and
	// a body for the event. The body reads its argument from the frame by parameter name.
	UClass* Class = FBlueprintClassBuilder(UTestObject::StaticClass(), TEXT("BP_Pinged_C"))
	                    .AddVariable<FString>(TEXT("Greeting"))
	                    .AddVariable<UObject*>(TEXT("Kept"))
	                    .SetDefault(TEXT("Greeting"), FString(TEXT("hello")))
	                    .ImplementEvent(TEXT("OnPinged"), [&](UObject* Self, FBlueprintFrame& Frame)
	                                    { Pings.Add(Frame.Get<int32>(TEXT("Value"))); })
	                    .Build();
	EXPECT_TRUE(Class->IsChildOf(UTestObject::StaticClass()));
	TStrongObjectPtr<UTestObject> First(NewObject<UTestObject>(GetTransientPackage(), Class));
	TStrongObjectPtr<UTestObject> Second(NewObject<UTestObject>(GetTransientPackage(), Class));
	FString Greeting;
	ASSERT_TRUE(FBlueprintAccess::GetPropertyValue(First.Get(), TEXT("Greeting"), Greeting));
	EXPECT_EQ(Greeting, FString(TEXT("hello"))) << "instances copy the class defaults";
	// Writes to the first instance only; reading the second afterwards shows whether the two share
	// storage.
	ASSERT_TRUE(FBlueprintAccess::SetPropertyValue(First.Get(), TEXT("Greeting"), FString(TEXT("changed"))));
	ASSERT_TRUE(FBlueprintAccess::GetPropertyValue(Second.Get(), TEXT("Greeting"), Greeting));
	EXPECT_EQ(Greeting, FString(TEXT("hello"))) << "instances share no text";

	// Both calls go through the same native function. The first object is of the built class, so
	// its body records 3; the second is of the native class, so 4 is recorded nowhere.
	First->OnPinged(3);
	NewObject<UTestObject>()->OnPinged(4);
	ASSERT_EQ(Pings.Num(), 1) << "the native class has no body for the event";
	EXPECT_EQ(Pings[0], 3);

	// A Blueprint variable keeps its object alive.
	UTestObject* Kept = NewObject<UTestObject>();
	// The cast gives the value the type the variable was declared with, UObject pointer.
	ASSERT_TRUE(FBlueprintAccess::SetPropertyValue(First.Get(), TEXT("Kept"), static_cast<UObject*>(Kept)));
	// A weak pointer does not keep its object alive, so if it still resolves after the collection,
	// the variable Kept is what held the object.
	const TWeakObjectPtr<UTestObject> WeakKept = Kept;
	CollectGarbage();
	EXPECT_TRUE(WeakKept.IsValid());
}

TEST_F(Blueprint, ContentBindsAndUnbindsAssignableDelegatesButCannotBroadcastThem)
{
	// The signature is registered under the delegate type's name without its leading F and with
	// the suffix __DelegateSignature. The custom event takes its parameters from it, which is what
	// lets the event fit OnLogin.
	UFunction* Signature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")),
	                                             TEXT("LoginResponseSignature__DelegateSignature"));
	int32 Calls = 0;
	UClass* Listener = FBlueprintClassBuilder(UObject::StaticClass(), TEXT("BP_LoginListener_C"))
	                       .AddCustomEvent(TEXT("OnLoginDone"), Signature, [&](UObject*, FBlueprintFrame&) { ++Calls; })
	                       .Build();
	// Held strongly so that the listener stays alive while it is bound.
	TStrongObjectPtr<UObject> Content(NewObject<UObject>(GetTransientPackage(), Listener));
	TStrongObjectPtr<UTestObject> Source(NewObject<UTestObject>());
	FString Error;

	ASSERT_TRUE(FBlueprintAccess::BindEvent(Source.Get(), TEXT("OnLogin"), Content.Get(), TEXT("OnLoginDone"), &Error))
	    << Utf8(Error);
	Source->OnLogin.Broadcast(FGenericResponse(), true);
	EXPECT_EQ(Calls, 1);

	// Content may bind to the delegate but not fire it. Had this call gone through, Calls would be
	// 2 and the last check of the test would fail.
	EXPECT_FALSE(FBlueprintAccess::BroadcastDelegate(Source.Get(), TEXT("OnLogin"), &Error));
	EXPECT_FALSE(
	    FBlueprintAccess::BindEvent(Source.Get(), TEXT("HiddenDelegate"), Content.Get(), TEXT("OnLoginDone"), &Error))
	    << "only Blueprint-assignable delegates can be bound";
	// AddToCounter takes a number and a text, whereas OnLogin passes a reply record and a bool.
	EXPECT_FALSE(FBlueprintAccess::BindEvent(Source.Get(), TEXT("OnLogin"), Source.Get(), TEXT("AddToCounter"), &Error))
	    << "a function with other parameters does not fit";

	// Unbinding names the same object and function as the binding did; the broadcast after it must
	// leave Calls at 1.
	ASSERT_TRUE(FBlueprintAccess::UnbindEvent(Source.Get(), TEXT("OnLogin"), Content.Get(), TEXT("OnLoginDone")));
	Source->OnLogin.Broadcast(FGenericResponse(), true);
	EXPECT_EQ(Calls, 1);
}

TEST_F(Blueprint, RaisingAnEventAClassDoesNotDeclareIsFatal)
{
	// In this style the child process runs the test afresh from the start of the program instead
	// of continuing from a fork, which does not mix well with running threads.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// The child must exit with code 3 and print text matching this pattern. The escaped dot
	// matches literally, and the pattern stops at the underscore, so the rest of the object's name
	// is left open.
	EXPECT_EXIT(NewObject<UTestObject>()->FindFunctionChecked(TEXT("NoSuchEvent")), testing::ExitedWithCode(3),
	            "Failed to find function NoSuchEvent in TestObject /Engine/Transient\\.TestObject_");
}
} // namespace
