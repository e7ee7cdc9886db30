/*
 * Pins down the order, lifetime and locking rules of multicast and single-cast delegates. Handlers
 * record their runs in local strings and counters captured by reference, and the tests compare
 * those records after each broadcast or execution. Handlers also change the delegate that is
 * calling them, and one test rebinds from a second thread, because those are the cases where a
 * binding could be freed while in use.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
DECLARE_MULTICAST_DELEGATE_OneParam(FTestMulticast, int32);

TEST(MulticastDelegate, BroadcastRunsNewestFirst)
{
	FTestMulticast Delegate;
	std::string Order;
	Delegate.AddLambda([&](int32) { Order += "first "; });
	Delegate.AddLambda([&](int32) { Order += "second "; });
	Delegate.AddLambda([&](int32) { Order += "third "; });
	Delegate.Broadcast(1);
	EXPECT_EQ(Order, "third second first ");
}

TEST(MulticastDelegate, ChangesDuringABroadcastTakeEffectAfterIt)
{
	FTestMulticast Delegate;
	std::string Order;
	FDelegateHandle Older;
	Older = Delegate.AddLambda([&](int32) { Order += "older "; });
	// Bound last, so it runs first and can remove the older binding before the walk reaches it.
	Delegate.AddLambda(
	    [&](int32)
	    {
		    Order += "newer ";
		    Delegate.Remove(Older);
		    Delegate.AddLambda([&](int32) { Order += "added "; });
	    });
	Delegate.Broadcast(1);
	EXPECT_EQ(Order, "newer ") << "a binding removed during the walk does not run; one added does not run yet";
	Order.clear();
	// The binding added in the first broadcast is now the newest and runs before the one that
	// added it. That one adds a further binding, which again waits for the next broadcast.
	Delegate.Broadcast(2);
	EXPECT_EQ(Order, "added newer ");
}

TEST(MulticastDelegate, RemoveAllDropsTheBindingsOfOneObject)
{
	struct FListener
	{
		int32 Calls = 0;
		void OnValue(int32) { ++Calls; }
	};
	FListener A;
	FListener B;
	FTestMulticast Delegate;
	Delegate.AddRaw(&A, &FListener::OnValue);
	Delegate.AddRaw(&B, &FListener::OnValue);
	// A is bound twice, on either side of B, so RemoveAll must return 2 and still leave B's
	// binding in place.
	Delegate.AddRaw(&A, &FListener::OnValue);
	EXPECT_EQ(Delegate.RemoveAll(&A), 2);
	Delegate.Broadcast(0);
	EXPECT_EQ(A.Calls, 0);
	EXPECT_EQ(B.Calls, 1);
}

DECLARE_TS_DELEGATE_ThreeParams(FTestCompletion, int32, const FString&, bool);

TEST(SingleCastDelegate, BindReplacesAndTheHandlerMayRebindWhileItRuns)
{
	FTestCompletion Delegate;
	EXPECT_FALSE(Delegate.ExecuteIfBound(1, TEXT("x"), true));
	int32 First = 0;
	int32 Second = 0;
	Delegate.BindLambda(
	    [&](int32 Value, const FString&, bool)
	    {
		    First += Value;
		    // Replaces the binding whose body is running. The call with 2 therefore reaches First
		    // and the call with 3 reaches Second; neither value may reach both.
		    Delegate.BindLambda([&](int32 Inner, const FString&, bool) { Second += Inner; });
	    });
	EXPECT_TRUE(Delegate.ExecuteIfBound(2, TEXT("x"), true));
	EXPECT_TRUE(Delegate.ExecuteIfBound(3, TEXT("x"), true));
	EXPECT_EQ(First, 2);
	EXPECT_EQ(Second, 3);
}

TEST(SingleCastDelegate, RebindingFromAnotherThreadNeverTearsTheBindingThatRuns)
{
	// Each binding owns state that it checks while it runs; a rebind that replaced it mid-call
	// without the delegate's lock would free that state under the running call.
	FTestCompletion Delegate;
	std::atomic<int32> Torn{0};
	auto Bind = [&](int32 Seed)
	{
		// The lambda holds a shared pointer to 256 copies of its seed, so the vector lives exactly
		// as long as some copy of the binding does. An element that differs from the seed means
		// the binding changed under the call.
		auto Owned = std::make_shared<std::vector<int32>>(256, Seed);
		Delegate.BindLambda(
		    [Owned, Seed, &Torn](int32, const FString&, bool)
		    {
			    for (int32 Value : *Owned)
			    {
				    Torn += Value != Seed ? 1 : 0;
			    }
		    });
	};
	// Binds once before the thread starts; otherwise an early execution could find nothing bound
	// and Ran would fall short of 2000.
	Bind(0);
	std::thread Binder(
	    [&]()
	    {
		    for (int32 Index = 1; Index <= 2000; ++Index)
		    {
			    Bind(Index);
		    }
	    });
	int32 Ran = 0;
	for (int32 Index = 0; Index < 2000; ++Index)
	{
		Ran += Delegate.ExecuteIfBound(0, TEXT(""), false) ? 1 : 0;
	}
	// The thread uses locals by reference, so it must end before they are read for the last time
	// and destroyed.
	Binder.join();
	EXPECT_EQ(Ran, 2000) << "a bound delegate stays bound while it is rebound";
	EXPECT_EQ(Torn.load(), 0);
}

TEST(MulticastDelegate, EachAddIsItsOwnBinding)
{
	FTestMulticast Delegate;
	int32 Calls = 0;
	const auto Counting = FTestMulticast::FDelegate::CreateLambda([&](int32) { ++Calls; });
	const FDelegateHandle First = Delegate.Add(Counting);
	const FDelegateHandle Second = Delegate.Add(Counting);
	EXPECT_NE(First, Second);
	EXPECT_TRUE(Delegate.Remove(First));
	Delegate.Broadcast(0);
	EXPECT_EQ(Calls, 1) << "removing one add of a delegate leaves the other";
	// Second and Again are bound now, so the next broadcast raises Calls from 1 to 3.
	const FDelegateHandle Again = Delegate.Add(Counting);
	Delegate.Broadcast(0);
	EXPECT_EQ(Calls, 3) << "a delegate added again after a removal runs";
	EXPECT_NE(Again, First);
}

} // namespace
