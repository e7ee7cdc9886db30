/*
 * Wraps std::shared_ptr and std::weak_ptr in the engine's pointer types, which hold the counts and
 * do the deleting. An object enters through MakeShared or MakeShareable, is passed on as
 * TSharedRef or TSharedPtr, and is observed through TWeakPtr, whose Pin() leads back to a shared
 * pointer. Conversions hand the underlying std pointer along, so the wrappers made from one
 * another share one count. Going from reference to pointer is implicit; going back takes an
 * explicit, checked ToSharedRef().
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/AssertionMacros.h"

#include <memory>
#include <type_traits>

/** Reference-count mode. Both modes count atomically here; the mode is kept for the engine's signatures. */
enum class ESPMode : uint8
{
	/* Mode is part of the type, and the conversions below keep it, so pointers of different modes
	   do not convert to each other. */
	NotThreadSafe = 0,
	ThreadSafe = 1,
};

/* The default arguments stand here because a template may state them once; the definitions below
   must not repeat them. TSharedPtr also names TSharedRef before its definition. */
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TWeakPtr;

/** Shared, reference-counted pointer that may be null. */
template <typename ObjectType, ESPMode Mode>
class TSharedPtr
{
public:
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	/* Takes part in overload resolution just when OtherType* converts to ObjectType*, so derived
	   to base compiles and the reverse needs StaticCastSharedPtr. The new pointer adds one to the
	   shared count. */
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other)
	    : Pointer(Other.GetStdPtr())
	{
	}
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedPtr(const TSharedRef<OtherType, Mode>& Other)
	    : Pointer(Other.GetStdPtr())
	{
	}
	/* Explicit, so that a std pointer does not turn into an engine pointer unnoticed. */
	explicit TSharedPtr(std::shared_ptr<ObjectType> InPointer)
	    : Pointer(std::move(InPointer))
	{
	}

	ObjectType* Get() const { return Pointer.get(); }
	bool IsValid() const { return Pointer != nullptr; }
	explicit operator bool() const { return IsValid(); }
	ObjectType* operator->() const
	{
		/* A null dereference ends the process here with a report; Get() is the way to read a
		   pointer that may be null. */
		check(IsValid());
		return Pointer.get();
	}
	ObjectType& operator*() const
	{
		check(IsValid());
		return *Pointer;
	}
	void Reset() { Pointer.reset(); }
	/* 0 for a null pointer. Other threads may change the count at once, so use it for diagnosis,
	   not for decisions. */
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Pointer.use_count()); }
	TSharedRef<ObjectType, Mode> ToSharedRef() const
	{
		checkf(IsValid(), TEXT("ToSharedRef on a null shared pointer"));
		return TSharedRef<ObjectType, Mode>(Pointer);
	}

	template <typename OtherType>
	bool operator==(const TSharedPtr<OtherType, Mode>& Other) const
	{
		/* Compares addresses, not the objects' contents; two null pointers are equal. */
		return Get() == Other.Get();
	}
	bool operator==(std::nullptr_t) const { return !IsValid(); }

	/* TSharedPtr<A> and TSharedPtr<B> are unrelated classes that cannot read each other's private
	   member, so conversions and casts go through this. */
	const std::shared_ptr<ObjectType>& GetStdPtr() const { return Pointer; }

private:
	std::shared_ptr<ObjectType> Pointer;
};

/** Shared, reference-counted pointer that is never null. */
template <typename ObjectType, ESPMode Mode>
class TSharedRef
{
public:
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other)
	    : Pointer(Other.GetStdPtr())
	{
	}
	explicit TSharedRef(std::shared_ptr<ObjectType> InPointer)
	    : Pointer(std::move(InPointer))
	{
		/* Tests the member rather than InPointer, which has just been moved from and is null by
		   now. */
		checkf(Pointer != nullptr, TEXT("A shared reference must not be null"));
	}

	ObjectType* Get() const { return Pointer.get(); }
	ObjectType* operator->() const { return Pointer.get(); }
	ObjectType& operator*() const { return *Pointer; }
	bool IsValid() const { return true; }
	int32 GetSharedReferenceCount() const { return static_cast<int32>(Pointer.use_count()); }
	TSharedPtr<ObjectType, Mode> ToSharedPtr() const { return TSharedPtr<ObjectType, Mode>(Pointer); }

	template <typename OtherType>
	bool operator==(const TSharedRef<OtherType, Mode>& Other) const
	{
		return Get() == Other.Get();
	}

	const std::shared_ptr<ObjectType>& GetStdPtr() const { return Pointer; }

private:
	std::shared_ptr<ObjectType> Pointer;
};

/** Weak pointer to a shared object; Pin() yields a shared pointer while the object lives. */
template <typename ObjectType, ESPMode Mode>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	/* Leaves the shared count as it is, so a weak pointer does not delay the object's destruction. */
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TWeakPtr(const TSharedPtr<OtherType, Mode>& Other)
	    : Pointer(Other.GetStdPtr())
	{
	}
	template <typename OtherType, typename = std::enable_if_t<std::is_convertible_v<OtherType*, ObjectType*>>>
	TWeakPtr(const TSharedRef<OtherType, Mode>& Other)
	    : Pointer(Other.GetStdPtr())
	{
	}

	/* lock() tests and takes a share in one atomic step, so keep the result and test that. Calling
	   IsValid() first proves nothing if another thread drops the last share in between. */
	TSharedPtr<ObjectType, Mode> Pin() const { return TSharedPtr<ObjectType, Mode>(Pointer.lock()); }
	bool IsValid() const { return !Pointer.expired(); }
	void Reset() { Pointer.reset(); }

private:
	std::weak_ptr<ObjectType> Pointer;
};

/** Lets an object hand out shared references to itself. */
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
	/* The object must already be owned by a shared pointer; otherwise shared_from_this() throws
	   std::bad_weak_ptr. That rules out calling this from the object's constructor. */
	TSharedRef<ObjectType, Mode> AsShared() { return TSharedRef<ObjectType, Mode>(this->shared_from_this()); }
	TSharedRef<const ObjectType, Mode> AsShared() const
	{
		return TSharedRef<const ObjectType, Mode>(this->shared_from_this());
	}
};

/* Object and counts share one allocation, so its memory is freed after the last weak pointer has
   gone too, though the destructor runs with the last shared one. */
template <typename ObjectType, ESPMode Mode = ESPMode::ThreadSafe, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
	return TSharedRef<ObjectType, Mode>(std::make_shared<ObjectType>(std::forward<ArgTypes>(Args)...));
}

/** Wraps a raw heap object; the shared pointer deletes it. */
template <typename ObjectType>
struct TRawPtrProxy
{
	/* Not owned by the proxy: until a conversion below runs, nothing deletes it. Convert a proxy
	   once, since each conversion starts a separate count. */
	ObjectType* Object;
	template <typename TargetType, ESPMode Mode>
	operator TSharedRef<TargetType, Mode>() const
	{
		/* std::shared_ptr remembers ObjectType for the delete, even when TargetType is a base. A
		   null Object fails the check in TSharedRef's constructor. */
		return TSharedRef<TargetType, Mode>(std::shared_ptr<TargetType>(Object));
	}
	template <typename TargetType, ESPMode Mode>
	operator TSharedPtr<TargetType, Mode>() const
	{
		return TSharedPtr<TargetType, Mode>(std::shared_ptr<TargetType>(Object));
	}
};

/* The destination type picks the conversion, so name it; with auto the variable would be the bare
   proxy. */
template <typename ObjectType>
TRawPtrProxy<ObjectType> MakeShareable(ObjectType* Object)
{
	return TRawPtrProxy<ObjectType>{Object};
}

/* Shares the count of Ref. There is no runtime type check: the object must really be a To. */
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& Ref)
{
	return TSharedRef<To, Mode>(std::static_pointer_cast<To>(Ref.GetStdPtr()));
}

/* As above, and a null pointer stays null. */
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& Ptr)
{
	return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(Ptr.GetStdPtr()));
}
