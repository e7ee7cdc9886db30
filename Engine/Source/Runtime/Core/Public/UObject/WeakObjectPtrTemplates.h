#pragma once

#include "CoreTypes.h"

#include <cstddef>

class FWeakObjectPtr;
class UObject;

/**
 * Typed weak reference to a garbage-collected object. It never keeps the object alive and does
 * not resolve once the object is gone, marked as garbage or found unreachable.
 *
 * It lives in Core so that delegates can bind objects weakly; the untyped base that knows the
 * object array is FWeakObjectPtr in CoreUObject, named through the template parameter so that
 * this header needs none of CoreUObject until it is used with an object type.
 */
template <class T = UObject, class TWeakObjectPtrBase = FWeakObjectPtr>
struct TWeakObjectPtr : private TWeakObjectPtrBase
{
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	template <class U>
	TWeakObjectPtr(U* Object)
	    : TWeakObjectPtrBase(static_cast<const UObject*>(Object))
	{
	}

	/** The object, or null once it is gone; with bEvenIfGarbage, also an object marked as garbage. */
	T* Get(bool bEvenIfGarbage = false) const { return static_cast<T*>(TWeakObjectPtrBase::Get(bEvenIfGarbage)); }
	T* operator->() const { return Get(); }
	bool IsValid(bool bEvenIfGarbage = false) const { return Get(bEvenIfGarbage) != nullptr; }
	/** True once the object no longer exists at all (not merely marked as garbage). */
	bool IsStale() const { return TWeakObjectPtrBase::IsStale(); }
	void Reset() { TWeakObjectPtrBase::Reset(); }
	bool operator==(const TWeakObjectPtr& Other) const { return TWeakObjectPtrBase::operator==(Other); }
};
