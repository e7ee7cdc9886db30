/*
 * Checks which objects survive a collection and what weak pointers report afterwards. Objects are
 * linked through roots, reflected references, outers or strong pointers, the collector is run, and
 * weak pointers, which keep nothing alive, show the outcome. Plain local pointers do not protect
 * an object, so after a collection the tests look at possibly collected objects through weak
 * pointers.
 */
#include "CoreMinimal.h"
#include "ObjectTestFixture.h"
#include "Reflection/TestObjects.h"
#include "UObject/GCObject.h"

#include <gtest/gtest.h>

namespace
{
using GarbageCollection = FObjectTest;

TEST_F(GarbageCollection, KeepsWhatRootsReachAndCollectsTheRest)
{
	UTestObject* Root = NewObject<UTestObject>();
	Root->AddToRoot();
	UTestObject* Referenced = NewObject<UTestObject>();
	Root->Reference = Referenced;
	UTestObject* Chained = NewObject<UTestObject>();
	Referenced->Reference = Chained;
	const TWeakObjectPtr<UTestObject> Loose = NewObject<UTestObject>();
	const TWeakObjectPtr<UTestObject> WeakChained = Chained;

	CollectGarbage();
	EXPECT_TRUE(WeakChained.IsValid()) << "reached through two reflected references";
	EXPECT_FALSE(Loose.IsValid());
	EXPECT_TRUE(Loose.IsStale());

	// The root was the sole anchor of the chain, so the next collection takes all three objects.
	Root->RemoveFromRoot();
	CollectGarbage();
	EXPECT_FALSE(WeakChained.IsValid());
}

TEST_F(GarbageCollection, GarbageIsNotKeptByReferencesAndWeakPointersStopResolving)
{
	TStrongObjectPtr<UTestObject> Holder(NewObject<UTestObject>());
	UTestObject* Marked = NewObject<UTestObject>();
	Holder->Reference = Marked;
	const TWeakObjectPtr<UTestObject> Weak = Marked;

	Marked->MarkAsGarbage();
	EXPECT_FALSE(IsValid(Marked));
	EXPECT_EQ(Weak.Get(), nullptr) << "an object marked as garbage does not resolve";
	// Passing true asks for the object even if it is marked as garbage.
	EXPECT_EQ(Weak.Get(true), Marked) << "but it still exists until the collector runs";
	EXPECT_FALSE(Weak.IsStale());

	CollectGarbage();
	EXPECT_EQ(Holder->Reference, nullptr) << "the collector clears references to garbage";
	EXPECT_TRUE(Weak.IsStale());
}

TEST_F(GarbageCollection, OuterOfALiveObjectLivesAndNativeHoldersKeepObjects)
{
	// Nothing refers to this object except the inner one created in it, so its survival depends on
	// the outer link alone.
	UTestObject* Outer = NewObject<UTestObject>();
	TStrongObjectPtr<UTestObject> Inner(NewObject<UTestObject>(Outer, UTestObject::StaticClass()));
	const TWeakObjectPtr<UTestObject> WeakOuter = Outer;
	CollectGarbage();
	EXPECT_TRUE(WeakOuter.IsValid());
	EXPECT_EQ(Inner->GetOuter(), Outer);
	Inner.Reset();
	CollectGarbage();
	EXPECT_FALSE(WeakOuter.IsValid());
}

TEST_F(GarbageCollection, ASlotReusedByANewObjectDoesNotReviveAStaleReference)
{
	UTestObject* First = NewObject<UTestObject>();
	const int32 Slot = First->GetUniqueID();
	const TWeakObjectPtr<UTestObject> Weak = First;
	CollectGarbage();
	UTestObject* Reuser = nullptr;
	// Other freed slots may be handed out first, so objects are created until one lands in the
	// wanted slot, at most 64. Rooting keeps them from being collected.
	for (int32 Attempt = 0; Attempt < 64 && (!Reuser || Reuser->GetUniqueID() != Slot); ++Attempt)
	{
		Reuser = NewObject<UTestObject>();
		Reuser->AddToRoot();
	}
	ASSERT_EQ(Reuser->GetUniqueID(), Slot) << "the freed slot is handed out again";
	// Null even when garbage is allowed: the pointer tells the slot's old occupant from its new
	// one.
	EXPECT_EQ(Weak.Get(true), nullptr);
	// Takes the objects off the root set again, so that they do not outlive this test and a later
	// collection can free them.
	TArray<UObject*> Rooted;
	GetObjectsOfClass(UTestObject::StaticClass(), Rooted);
	for (UObject* Object : Rooted)
	{
		Object->RemoveFromRoot();
	}
}
} // namespace
