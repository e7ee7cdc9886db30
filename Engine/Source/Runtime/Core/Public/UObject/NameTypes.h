#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

enum EFindName
{
	/** Look the name up; yield NAME_None when it was never created. */
	FNAME_Find,
	/** Create the name when it does not exist yet. */
	FNAME_Add,
};

/**
 * An engine name: text interned once in a global table. Two names are equal when their texts
 * are equal ignoring ASCII letter case; each name keeps the spelling it was created with, so a
 * reflected member shows as declared. Thread-safe.
 */
class FName
{
public:
	FName() = default;
	CORE_API FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	CORE_API FName(const FString& Name, EFindName FindType = FNAME_Add);
	explicit FName(EForceInit) {}

	bool operator==(const FName& Other) const { return ComparisonIndex == Other.ComparisonIndex; }
	bool operator!=(const FName& Other) const { return ComparisonIndex != Other.ComparisonIndex; }
	/** Orders by table position: stable within a run, not alphabetical. */
	bool FastLess(const FName& Other) const { return ComparisonIndex < Other.ComparisonIndex; }
	bool IsNone() const { return ComparisonIndex == 0; }
	/** The text as this name was spelled when it was made. */
	CORE_API FString ToString() const;
	/** The same for every spelling of the name: what equality and hashing use. */
	uint32 GetComparisonIndex() const { return ComparisonIndex; }

	/** Whether a name of this text exists in the table (without creating it). */
	static bool Exists(const TCHAR* Name) { return !FName(Name, FNAME_Find).IsNone(); }

private:
	uint32 ComparisonIndex = 0;
	uint32 DisplayIndex = 0;
};

inline const FName NAME_None;

inline uint32 GetTypeHash(const FName& Name)
{
	return Name.GetComparisonIndex();
}

namespace std
{
template <>
struct hash<FName>
{
	size_t operator()(const FName& Name) const noexcept { return Name.GetComparisonIndex(); }
};
} // namespace std

/**
 * A name kept as literal text until first use, so that static initialisers can hand names over
 * without touching the name table. The literal must outlive the object.
 */
class FLazyName
{
public:
	explicit FLazyName(const TCHAR* InLiteral)
	    : Literal(InLiteral)
	    , bLiteralIsWide(true)
	{
	}
	explicit FLazyName(const ANSICHAR* InLiteral)
	    : Literal(InLiteral)
	    , bLiteralIsWide(false)
	{
	}

	CORE_API FName Resolve() const;
	operator FName() const { return Resolve(); }
	bool IsLiteralWide() const { return bLiteralIsWide; }
	const void* GetLiteral() const { return Literal; }
	CORE_API FString GetLiteralText() const;

private:
	const void* Literal;
	bool bLiteralIsWide;
};
