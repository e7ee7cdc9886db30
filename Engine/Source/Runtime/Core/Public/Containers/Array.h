/*
 * Gives std::vector an int32-based interface with checked element access. Searches report a miss
 * as INDEX_NONE or a null pointer, and additions return the index of the new element. Any call
 * that adds, removes or reorders elements may move them, so pointers, references and iterators
 * must not be kept across it.
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

/**
 * Dynamic array with the engine's interface over std::vector. Indices are int32; an index out of
 * range is a caller's bug and stops the program with a message naming the index and the size.
 */
template <typename ElementType>
class TArray
{
	/* std::vector<bool> packs its values into bits, so GetData and operator[] could not give out
	   real bool pointers and references. */
	static_assert(!std::is_same_v<ElementType, bool>, "TArray<bool> is not supported; use TArray<uint8>");

public:
	using SizeType = int32;

	TArray() = default;
	TArray(std::initializer_list<ElementType> Init)
	    : Data(Init)
	{
	}
	/* Copies Count elements; the array does not keep Ptr. */
	TArray(const ElementType* Ptr, int32 Count)
	    : Data(Ptr, Ptr + Count)
	{
	}

	/* The size is narrowed to int32, so an array must not outgrow that range. */
	int32 Num() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	ElementType* GetData() { return Data.data(); }
	const ElementType* GetData() const { return Data.data(); }

	ElementType& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("Array index out of bounds: %d from an array of size %d"), Index, Num());
		return Data[static_cast<size_t>(Index)];
	}
	const ElementType& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), TEXT("Array index out of bounds: %d from an array of size %d"), Index, Num());
		return Data[static_cast<size_t>(Index)];
	}
	/* Counts back from the end: with five elements Last(1) is index 3. On an empty array the index
	   becomes -1 and fails the check. */
	ElementType& Last(int32 IndexFromEnd = 0) { return (*this)[Num() - 1 - IndexFromEnd]; }
	const ElementType& Last(int32 IndexFromEnd = 0) const { return (*this)[Num() - 1 - IndexFromEnd]; }

	int32 Add(const ElementType& Item)
	{
		Data.push_back(Item);
		return Num() - 1;
	}
	int32 Add(ElementType&& Item)
	{
		Data.push_back(std::move(Item));
		return Num() - 1;
	}
	template <typename... ArgTypes>
	int32 Emplace(ArgTypes&&... Args)
	{
		Data.emplace_back(std::forward<ArgTypes>(Args)...);
		return Num() - 1;
	}
	/* Searches linearly and returns the index of the equal element if there is one, so the cost
	   grows with the array. */
	int32 AddUnique(const ElementType& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Add(Item);
	}
	void Append(const TArray& Other) { Data.insert(Data.end(), Other.Data.begin(), Other.Data.end()); }
	void Append(const ElementType* Ptr, int32 Count) { Data.insert(Data.end(), Ptr, Ptr + Count); }
	void Insert(const ElementType& Item, int32 Index)
	{
		/* Index may equal Num(), unlike in operator[]; the item then goes at the end. */
		checkf(Index >= 0 && Index <= Num(), TEXT("Insert index out of bounds: %d into an array of size %d"), Index,
		       Num());
		Data.insert(Data.begin() + Index, Item);
	}

	int32 Find(const ElementType& Item) const
	{
		const auto It = std::find(Data.begin(), Data.end(), Item);
		return It == Data.end() ? INDEX_NONE : static_cast<int32>(It - Data.begin());
	}
	bool Contains(const ElementType& Item) const { return Find(Item) != INDEX_NONE; }
	template <typename PredicateType>
	ElementType* FindByPredicate(PredicateType Pred)
	{
		const auto It = std::find_if(Data.begin(), Data.end(), Pred);
		/* Points into the array's own storage, so the result is valid only until the array next
		   changes. */
		return It == Data.end() ? nullptr : &*It;
	}
	template <typename PredicateType>
	const ElementType* FindByPredicate(PredicateType Pred) const
	{
		const auto It = std::find_if(Data.begin(), Data.end(), Pred);
		return It == Data.end() ? nullptr : &*It;
	}
	template <typename PredicateType>
	bool ContainsByPredicate(PredicateType Pred) const
	{
		return FindByPredicate(Pred) != nullptr;
	}

	void RemoveAt(int32 Index)
	{
		checkf(IsValidIndex(Index), TEXT("RemoveAt index out of bounds: %d from an array of size %d"), Index, Num());
		/* Later elements move down one place, which keeps their order but shifts their indices; a
		   loop that removes should run backwards. */
		Data.erase(Data.begin() + Index);
	}
	int32 Remove(const ElementType& Item)
	{
		const size_t Before = Data.size();
		/* Removes all equal elements, not just the first, and keeps the order of the rest:
		   removing 1 from {1, 2, 1} leaves {2} and returns 2. */
		Data.erase(std::remove(Data.begin(), Data.end(), Item), Data.end());
		return static_cast<int32>(Before - Data.size());
	}
	template <typename PredicateType>
	int32 RemoveAll(PredicateType Pred)
	{
		const size_t Before = Data.size();
		Data.erase(std::remove_if(Data.begin(), Data.end(), Pred), Data.end());
		return static_cast<int32>(Before - Data.size());
	}
	ElementType Pop()
	{
		/* On an empty array the check inside Last stops the program before pop_back is reached. */
		ElementType Result = std::move(Last());
		Data.pop_back();
		return Result;
	}
	void Empty(int32 Slack = 0)
	{
		Data.clear();
		/* Asks for the memory to be released before room for Slack elements is reserved; Reset
		   below keeps the capacity and suits arrays that are refilled. */
		Data.shrink_to_fit();
		Data.reserve(static_cast<size_t>(Slack));
	}
	void Reset() { Data.clear(); }
	/* Changes capacity only; Num() stays the same. */
	void Reserve(int32 Count) { Data.reserve(static_cast<size_t>(Count)); }
	/* Existing elements up to Count are kept, and added ones are value-initialised, so numbers
	   start at 0. */
	void SetNum(int32 Count) { Data.resize(static_cast<size_t>(Count)); }
	/* Overwrites every element, including those already there, with a default-constructed value. */
	void SetNumZeroed(int32 Count) { Data.assign(static_cast<size_t>(Count), ElementType()); }
	template <typename PredicateType>
	void Sort(PredicateType Pred)
	{
		/* Stable: elements that Pred ranks equal keep their relative order. Pred returns true when
		   its first argument belongs before its second. */
		std::stable_sort(Data.begin(), Data.end(), Pred);
	}
	void Sort() { std::stable_sort(Data.begin(), Data.end()); }

	bool operator==(const TArray& Other) const { return Data == Other.Data; }
	bool operator!=(const TArray& Other) const { return Data != Other.Data; }

	auto begin() { return Data.begin(); }
	auto end() { return Data.end(); }
	auto begin() const { return Data.begin(); }
	auto end() const { return Data.end(); }

private:
	std::vector<ElementType> Data;
};
