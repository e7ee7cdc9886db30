#pragma once

#include "UObject/Class.h"

/** A class reference limited, in reflection and in the editor, to T and the classes derived from it. */
template <class T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* InClass)
	    : Class(InClass)
	{
	}

	/** The class as stored; altered data may hold a class that is not a T, so test with IsChildOf where it matters. */
	UClass* Get() const { return Class; }
	operator UClass*() const { return Class; }
	UClass* operator->() const { return Class; }
	UClass& operator*() const { return *Class; }
	TSubclassOf& operator=(UClass* InClass)
	{
		Class = InClass;
		return *this;
	}

private:
	UClass* Class = nullptr;
};
