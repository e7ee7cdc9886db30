#pragma once

#include "UObject/Class.h"
#include "UObject/Object.h"

/** The object as a T when it is one (checked against the reflected class), else null. */
template <class To, class From>
To* Cast(From* Src)
{
	return Src && static_cast<const UObject*>(Src)->IsA(To::StaticClass()) ? static_cast<To*>(Src) : nullptr;
}

template <class To, class From>
const To* Cast(const From* Src)
{
	return Src && static_cast<const UObject*>(Src)->IsA(To::StaticClass()) ? static_cast<const To*>(Src) : nullptr;
}

template <class To, class From>
To* CastChecked(From* Src)
{
	To* Result = Cast<To>(Src);
	checkf(Result || !Src, TEXT("Cast of %s to %s failed"), *static_cast<UObject*>(Src)->GetFullName(),
	       *To::StaticClass()->GetName());
	return Result;
}
