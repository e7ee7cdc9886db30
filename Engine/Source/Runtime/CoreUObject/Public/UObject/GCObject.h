#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/Object.h"

/** Hands the garbage collector the references an object or a native holder keeps. */
class COREUOBJECT_API FReferenceCollector
{
public:
	virtual ~FReferenceCollector() = default;
	/** Keeps Object alive. A reference to an object marked as garbage is cleared instead. */
	virtual void AddReferencedObject(UObject*& Object) = 0;
	template <typename T>
	void AddReferencedObject(T*& Object)
	{
		UObject* Untyped = Object;
		AddReferencedObject(Untyped);
		Object = static_cast<T*>(Untyped);
	}
	template <typename T>
	void AddReferencedObjects(TArray<T*>& Objects)
	{
		for (T*& Object : Objects)
		{
			AddReferencedObject(Object);
		}
	}
};

/**
 * A native (non-object) holder of object references. While it exists, the collector asks it for
 * the objects it keeps alive.
 */
class COREUOBJECT_API FGCObject
{
public:
	FGCObject();
	FGCObject(const FGCObject&);
	FGCObject& operator=(const FGCObject&) { return *this; }
	virtual ~FGCObject();
	virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
	virtual FString GetReferencerName() const = 0;

	/** The holders alive now. */
	static TArray<FGCObject*> GetAllReferencers();
};

/** Keeps one object alive from native code. */
template <typename ObjectType>
class TStrongObjectPtr final : public FGCObject
{
public:
	TStrongObjectPtr() = default;
	explicit TStrongObjectPtr(ObjectType* InObject)
	    : Object(InObject)
	{
	}
	ObjectType* Get() const { return Object; }
	ObjectType* operator->() const { return Object; }
	explicit operator bool() const { return Object != nullptr; }
	void Reset(ObjectType* InObject = nullptr) { Object = InObject; }
	void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Object); }
	FString GetReferencerName() const override { return TEXT("TStrongObjectPtr"); }

private:
	ObjectType* Object = nullptr;
};
