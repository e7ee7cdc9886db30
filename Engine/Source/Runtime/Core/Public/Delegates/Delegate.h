#pragma once

#include "CoreTypes.h"
#include "Misc/AssertionMacros.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtrTemplates.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** Identifies one binding of a multicast delegate, for removal. */
class FDelegateHandle
{
public:
	FDelegateHandle() = default;
	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }
	bool operator==(const FDelegateHandle& Other) const { return ID == Other.ID; }
	bool operator!=(const FDelegateHandle& Other) const { return ID != Other.ID; }
	static CORE_API FDelegateHandle GenerateNew();

private:
	uint64 ID = 0;
};

/** No locking: the delegate is used from one thread. */
struct FDefaultDelegateUserPolicy
{
	struct FLock
	{
		void lock() {}
		void unlock() {}
	};
};

/** The delegate guards its binding with a lock of its own, held while the bound function runs. */
struct FDefaultTSDelegateUserPolicy
{
	using FLock = std::recursive_mutex;
};

template <typename FuncType>
class IBaseDelegateInstance;

template <typename RetType, typename... ArgTypes>
class IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	virtual ~IBaseDelegateInstance() = default;
	/** Whether the bound target can be called now (a weakly bound object must still resolve). */
	virtual bool IsSafeToExecute() const = 0;
	/** Whether the binding can be dropped for good: its object no longer exists at all. */
	virtual bool IsCompactable() const { return !IsSafeToExecute(); }
	/** The object the binding was made for, for RemoveAll; null for lambdas and functions. */
	virtual const void* GetBoundObject() const { return nullptr; }
	virtual RetType Execute(ArgTypes... Args) const = 0;
};

namespace DelegateImpl
{
template <typename FuncType, typename FunctorType>
class TLambdaInstance;

template <typename RetType, typename... ArgTypes, typename FunctorType>
class TLambdaInstance<RetType(ArgTypes...), FunctorType> final : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	explicit TLambdaInstance(FunctorType&& InFunctor)
	    : Functor(std::move(InFunctor))
	{
	}
	bool IsSafeToExecute() const override { return true; }
	RetType Execute(ArgTypes... Args) const override { return Functor(Args...); }

private:
	mutable FunctorType Functor;
};

template <typename FuncType, typename UserClass, typename MethodPtrType>
class TRawMethodInstance;

template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodPtrType>
class TRawMethodInstance<RetType(ArgTypes...), UserClass, MethodPtrType> final
    : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	TRawMethodInstance(UserClass* InObject, MethodPtrType InMethod)
	    : Object(InObject)
	    , Method(InMethod)
	{
	}
	bool IsSafeToExecute() const override { return Object != nullptr; }
	const void* GetBoundObject() const override { return Object; }
	RetType Execute(ArgTypes... Args) const override { return (Object->*Method)(Args...); }

private:
	UserClass* Object;
	MethodPtrType Method;
};

template <typename FuncType, typename UserClass, typename MethodPtrType>
class TUObjectMethodInstance;

/** Holds the object weakly: skipped once it is gone or marked as garbage, dropped once gone. */
template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodPtrType>
class TUObjectMethodInstance<RetType(ArgTypes...), UserClass, MethodPtrType> final
    : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	TUObjectMethodInstance(UserClass* InObject, MethodPtrType InMethod)
	    : Object(InObject)
	    , RawObject(InObject)
	    , Method(InMethod)
	{
	}
	bool IsSafeToExecute() const override { return Object.Get() != nullptr; }
	bool IsCompactable() const override { return Object.Get(true) == nullptr; }
	const void* GetBoundObject() const override { return RawObject; }
	RetType Execute(ArgTypes... Args) const override
	{
		UserClass* Target = Object.Get();
		checkf(Target, TEXT("Executing a delegate whose object is gone"));
		return (Target->*Method)(Args...);
	}

private:
	TWeakObjectPtr<UserClass> Object;
	const void* RawObject;
	MethodPtrType Method;
};

template <typename FuncType, typename UserClass, typename MethodPtrType>
class TSPMethodInstance;

template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodPtrType>
class TSPMethodInstance<RetType(ArgTypes...), UserClass, MethodPtrType> final
    : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	TSPMethodInstance(const TSharedRef<UserClass>& InObject, MethodPtrType InMethod)
	    : Object(InObject)
	    , RawObject(InObject.Get())
	    , Method(InMethod)
	{
	}
	bool IsSafeToExecute() const override { return Object.IsValid(); }
	const void* GetBoundObject() const override { return RawObject; }
	RetType Execute(ArgTypes... Args) const override
	{
		TSharedPtr<UserClass> Pinned = Object.Pin();
		checkf(Pinned.IsValid(), TEXT("Executing a delegate whose object is gone"));
		return (Pinned.Get()->*Method)(Args...);
	}

private:
	TWeakPtr<UserClass> Object;
	const void* RawObject;
	MethodPtrType Method;
};
} // namespace DelegateImpl

template <typename FuncType, typename UserPolicy = FDefaultDelegateUserPolicy>
class TDelegate;

/** Single-cast delegate: at most one binding, replaced by each Bind. */
template <typename RetType, typename... ArgTypes, typename UserPolicy>
class TDelegate<RetType(ArgTypes...), UserPolicy>
{
public:
	using FuncType = RetType(ArgTypes...);
	using InstanceType = IBaseDelegateInstance<FuncType>;
	template <typename UserClass>
	using TMethodPtr = RetType (UserClass::*)(ArgTypes...);
	template <typename UserClass>
	using TConstMethodPtr = RetType (UserClass::*)(ArgTypes...) const;

	TDelegate() = default;
	TDelegate(const TDelegate& Other)
	    : Instance(Other.CopyInstance())
	{
	}
	TDelegate& operator=(const TDelegate& Other)
	{
		if (this != &Other)
		{
			std::shared_ptr<InstanceType> Copy = Other.CopyInstance();
			std::lock_guard Guard(Lock);
			Instance = std::move(Copy);
		}
		return *this;
	}

	template <typename FunctorType>
	static TDelegate CreateLambda(FunctorType&& Functor)
	{
		return TDelegate(std::make_shared<DelegateImpl::TLambdaInstance<FuncType, std::decay_t<FunctorType>>>(
		    std::decay_t<FunctorType>(std::forward<FunctorType>(Functor))));
	}
	static TDelegate CreateStatic(RetType (*Function)(ArgTypes...))
	{
		return CreateLambda([Function](ArgTypes... Args) -> RetType { return Function(Args...); });
	}
	template <typename UserClass, typename MethodType>
	static TDelegate CreateRaw(UserClass* Object, MethodType Method)
	{
		return TDelegate(
		    std::make_shared<DelegateImpl::TRawMethodInstance<FuncType, UserClass, MethodType>>(Object, Method));
	}
	template <typename UserClass, typename MethodType>
	static TDelegate CreateUObject(UserClass* Object, MethodType Method)
	{
		return TDelegate(
		    std::make_shared<DelegateImpl::TUObjectMethodInstance<FuncType, UserClass, MethodType>>(Object, Method));
	}
	template <typename UserClass, typename MethodType>
	static TDelegate CreateSP(const TSharedRef<UserClass>& Object, MethodType Method)
	{
		return TDelegate(
		    std::make_shared<DelegateImpl::TSPMethodInstance<FuncType, UserClass, MethodType>>(Object, Method));
	}

	template <typename FunctorType>
	void BindLambda(FunctorType&& Functor)
	{
		*this = CreateLambda(std::forward<FunctorType>(Functor));
	}
	void BindStatic(RetType (*Function)(ArgTypes...)) { *this = CreateStatic(Function); }
	template <typename UserClass, typename MethodType>
	void BindRaw(UserClass* Object, MethodType Method)
	{
		*this = CreateRaw(Object, Method);
	}
	/** Binds a method of a garbage-collected object, held weakly. */
	template <typename UserClass, typename MethodType>
	void BindUObject(UserClass* Object, MethodType Method)
	{
		*this = CreateUObject(Object, Method);
	}
	template <typename UserClass, typename MethodType>
	void BindSP(const TSharedRef<UserClass>& Object, MethodType Method)
	{
		*this = CreateSP(Object, Method);
	}
	void Unbind()
	{
		std::lock_guard Guard(Lock);
		Instance.reset();
	}

	bool IsBound() const
	{
		std::lock_guard Guard(Lock);
		return Instance && Instance->IsSafeToExecute();
	}

	RetType Execute(ArgTypes... Args) const
	{
		std::lock_guard Guard(Lock);
		// Hold our own reference: the bound function may rebind this delegate while it runs.
		const std::shared_ptr<InstanceType> Running = Instance;
		checkf(Running && Running->IsSafeToExecute(), TEXT("Executing an unbound delegate"));
		return Running->Execute(Args...);
	}

	/** Calls the binding only when it is safe to; returns whether it ran. */
	bool ExecuteIfBound(ArgTypes... Args) const
	{
		static_assert(std::is_void_v<RetType>, "ExecuteIfBound is for delegates without a return value");
		std::lock_guard Guard(Lock);
		const std::shared_ptr<InstanceType> Running = Instance;
		if (Running && Running->IsSafeToExecute())
		{
			Running->Execute(Args...);
			return true;
		}
		return false;
	}

	/** For multicast delegates: hands the binding over. */
	std::shared_ptr<InstanceType> CopyInstance() const
	{
		std::lock_guard Guard(Lock);
		return Instance;
	}

private:
	explicit TDelegate(std::shared_ptr<InstanceType> InInstance)
	    : Instance(std::move(InInstance))
	{
	}

	mutable typename UserPolicy::FLock Lock;
	std::shared_ptr<InstanceType> Instance;
};

template <typename FuncType, typename UserPolicy = FDefaultDelegateUserPolicy>
class TMulticastDelegate;

/**
 * Multicast delegate. Broadcast runs the bindings newest first, on the calling thread. A binding
 * that cannot run (its object is gone or marked as garbage) is skipped; after the walk the
 * bindings whose object no longer exists at all are dropped. Bindings added during a broadcast
 * run from the next broadcast on; bindings removed during it do not run.
 */
template <typename... ArgTypes, typename UserPolicy>
class TMulticastDelegate<void(ArgTypes...), UserPolicy>
{
public:
	using FDelegate = TDelegate<void(ArgTypes...)>;
	using InstanceType = IBaseDelegateInstance<void(ArgTypes...)>;

	/** Adds the binding when it can run now; otherwise returns an invalid handle. Each add is its own binding. */
	FDelegateHandle Add(const FDelegate& Delegate)
	{
		std::shared_ptr<InstanceType> Instance = Delegate.CopyInstance();
		if (!Instance || !Instance->IsSafeToExecute())
		{
			return FDelegateHandle();
		}
		auto Entry = std::make_shared<FEntry>(std::move(Instance), FDelegateHandle::GenerateNew());
		std::lock_guard Guard(Lock);
		InvocationList.push_back(Entry);
		return Entry->Handle;
	}
	template <typename FunctorType>
	FDelegateHandle AddLambda(FunctorType&& Functor)
	{
		return Add(FDelegate::CreateLambda(std::forward<FunctorType>(Functor)));
	}
	FDelegateHandle AddStatic(void (*Function)(ArgTypes...)) { return Add(FDelegate::CreateStatic(Function)); }
	template <typename UserClass, typename MethodType>
	FDelegateHandle AddRaw(UserClass* Object, MethodType Method)
	{
		return Add(FDelegate::CreateRaw(Object, Method));
	}
	/** Binds a method of a garbage-collected object, held weakly. */
	template <typename UserClass, typename MethodType>
	FDelegateHandle AddUObject(UserClass* Object, MethodType Method)
	{
		return Add(FDelegate::CreateUObject(Object, Method));
	}
	template <typename UserClass, typename MethodType>
	FDelegateHandle AddSP(const TSharedRef<UserClass>& Object, MethodType Method)
	{
		return Add(FDelegate::CreateSP(Object, Method));
	}

	bool Remove(FDelegateHandle Handle)
	{
		std::lock_guard Guard(Lock);
		return RemoveWhere([&](const FEntry& Entry) { return Entry.Handle == Handle; }) > 0;
	}
	int32 RemoveAll(const void* Object)
	{
		std::lock_guard Guard(Lock);
		return RemoveWhere([&](const FEntry& Entry) { return Entry.Instance->GetBoundObject() == Object; });
	}
	void Clear()
	{
		std::lock_guard Guard(Lock);
		RemoveWhere([](const FEntry&) { return true; });
	}

	bool IsBound() const
	{
		std::lock_guard Guard(Lock);
		for (const std::shared_ptr<FEntry>& Entry : InvocationList)
		{
			if (Entry->Instance->IsSafeToExecute())
			{
				return true;
			}
		}
		return false;
	}

	/** Number of bindings held, runnable or not (they are dropped only by a broadcast or a removal). */
	int32 GetInvocationListSize() const
	{
		std::lock_guard Guard(Lock);
		return static_cast<int32>(InvocationList.size());
	}

	void Broadcast(ArgTypes... Args) const
	{
		// Walk a copy: a handler may add or remove bindings while we walk them.
		std::vector<std::shared_ptr<FEntry>> Snapshot;
		{
			std::lock_guard Guard(Lock);
			Snapshot = InvocationList;
		}
		for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It)
		{
			const FEntry& Entry = **It;
			if (!Entry.bRemoved && Entry.Instance->IsSafeToExecute())
			{
				Entry.Instance->Execute(Args...);
			}
		}
		std::lock_guard Guard(Lock);
		std::erase_if(InvocationList,
		              [](const std::shared_ptr<FEntry>& Entry) { return Entry->Instance->IsCompactable(); });
	}

private:
	/** One binding in the list. The removal flag stops a broadcast that still holds the entry from running it. */
	struct FEntry
	{
		FEntry(std::shared_ptr<InstanceType> InInstance, FDelegateHandle InHandle)
		    : Instance(std::move(InInstance))
		    , Handle(InHandle)
		{
		}
		std::shared_ptr<InstanceType> Instance;
		FDelegateHandle Handle;
		std::atomic<bool> bRemoved{false};
	};

	template <typename PredicateType>
	int32 RemoveWhere(PredicateType Predicate)
	{
		int32 Removed = 0;
		for (auto It = InvocationList.begin(); It != InvocationList.end();)
		{
			if (Predicate(**It))
			{
				(*It)->bRemoved = true;
				It = InvocationList.erase(It);
				++Removed;
			}
			else
			{
				++It;
			}
		}
		return Removed;
	}

	mutable typename UserPolicy::FLock Lock;
	mutable std::vector<std::shared_ptr<FEntry>> InvocationList;
};

#define FUNC_DECLARE_DELEGATE(DelegateName, ...) typedef TDelegate<__VA_ARGS__> DelegateName;
#define FUNC_DECLARE_TS_DELEGATE(DelegateName, ...)                                                                    \
	typedef TDelegate<__VA_ARGS__, FDefaultTSDelegateUserPolicy> DelegateName;
#define FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, ...) typedef TMulticastDelegate<__VA_ARGS__> DelegateName;

#define DECLARE_DELEGATE(DelegateName) FUNC_DECLARE_DELEGATE(DelegateName, void())
#define DECLARE_DELEGATE_OneParam(DelegateName, P1) FUNC_DECLARE_DELEGATE(DelegateName, void(P1))
#define DECLARE_DELEGATE_TwoParams(DelegateName, P1, P2) FUNC_DECLARE_DELEGATE(DelegateName, void(P1, P2))
#define DECLARE_DELEGATE_ThreeParams(DelegateName, P1, P2, P3) FUNC_DECLARE_DELEGATE(DelegateName, void(P1, P2, P3))
#define DECLARE_DELEGATE_RetVal(RetType, DelegateName) FUNC_DECLARE_DELEGATE(DelegateName, RetType())
#define DECLARE_DELEGATE_RetVal_OneParam(RetType, DelegateName, P1) FUNC_DECLARE_DELEGATE(DelegateName, RetType(P1))
#define DECLARE_TS_DELEGATE_ThreeParams(DelegateName, P1, P2, P3)                                                      \
	FUNC_DECLARE_TS_DELEGATE(DelegateName, void(P1, P2, P3))
#define DECLARE_MULTICAST_DELEGATE(DelegateName) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void())
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, P1) FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void(P1))
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, P1, P2)                                                     \
	FUNC_DECLARE_MULTICAST_DELEGATE(DelegateName, void(P1, P2))
