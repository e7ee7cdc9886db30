/*
 * Builds a tree of JSON values from the reader's tokens. The Deserialize overloads all go through
 * ReadTree and write their output only on success. ReadTree stacks the open containers; a finished
 * value goes into the innermost one or, when none is open, becomes the root. A filter can leave
 * out members and elements, whose text is still checked by the reader.
 */
#include "Serialization/JsonSerializer.h"

#include <vector>

namespace
{
/** A container whose closing token has not come yet, and the member name it will be stored under. */
struct FOpenContainer
{
	// Also tells the kinds apart: set for an object, null for an array, which collects into
	// Elements instead.
	TSharedPtr<FJsonObject> Object;
	TArray<TSharedPtr<FJsonValue>> Elements;
	FString Name;
	/** What to keep of this container's members or elements; null keeps everything. */
	const IJsonReadFilter* Filter;
	int32 NextElementIndex = 0;
};

/** Literal values are immutable, so every tree shares one of each. */
const TSharedPtr<FJsonValue>& SharedLiteral(EJsonNotation Notation, bool bValue)
{
	static const TSharedPtr<FJsonValue> True = MakeShared<FJsonValueBoolean>(true);
	static const TSharedPtr<FJsonValue> False = MakeShared<FJsonValueBoolean>(false);
	static const TSharedPtr<FJsonValue> Null = MakeShared<FJsonValueNull>();
	return Notation == EJsonNotation::Null ? Null : (bValue ? True : False);
}

// Valid text is not enough here: [1] parses, but its root is an array, so the result is false.
bool TakeObject(const TSharedPtr<FJsonValue>& Root, TSharedPtr<FJsonObject>& OutObject)
{
	if (!Root || Root->Type != EJson::Object)
	{
		return false;
	}
	OutObject = Root->AsObject();
	return true;
}

bool IsContainerStart(EJsonNotation Notation)
{
	return Notation == EJsonNotation::ObjectStart || Notation == EJsonNotation::ArrayStart;
}

bool IsContainerEnd(EJsonNotation Notation)
{
	return Notation == EJsonNotation::ObjectEnd || Notation == EJsonNotation::ArrayEnd;
}
} // namespace

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	return TakeObject(ReadTree(*Reader, nullptr), OutObject);
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject,
                                  const IJsonReadFilter& Filter)
{
	return TakeObject(ReadTree(*Reader, &Filter), OutObject);
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	TSharedPtr<FJsonValue> Root = ReadTree(*Reader, nullptr);
	if (!Root)
	{
		return false;
	}
	OutValue = MoveTemp(Root);
	return true;
}

TSharedPtr<FJsonValue> FJsonSerializer::ReadTree(TJsonReader<>& Reader, const IJsonReadFilter* RootFilter)
{
	// Open containers live on this heap stack, not on the call stack, so depth costs no recursion.
	std::vector<FOpenContainer> Open;
	// Depth inside a container that the filter left out: its tokens are checked, nothing is built.
	int64 SkippedDepth = 0;
	TSharedPtr<FJsonValue> Root;
	EJsonNotation Notation;
	while (Reader.ReadNext(Notation))
	{
		if (SkippedDepth > 0)
		{
			// Skipping [1,[2]] starts at depth 1, rises to 2 at the inner bracket, returns to 1
			// and reaches 0 at the outer end.
			SkippedDepth += IsContainerStart(Notation) ? 1 : (IsContainerEnd(Notation) ? -1 : 0);
			// Must be switched back on before the next ReadNext, which may read the name of a
			// sibling that the filter has to see.
			Reader.bValuesWanted = SkippedDepth == 0;
			continue;
		}
		const IJsonReadFilter* Filter = Open.empty() ? RootFilter : nullptr;
		// An end token belongs to the open container itself, so asking the filter about it would
		// test a member that does not exist.
		if (!Open.empty() && Open.back().Filter && !IsContainerEnd(Notation))
		{
			FOpenContainer& Parent = Open.back();
			// The index advances for rejected elements too, so it is the position in the text: if
			// the filter drops 20 from [10,20,30], it is still asked about 30 as index 2.
			Filter = Parent.Object ? Parent.Filter->FilterMember(Reader.Identifier.View())
			                       : Parent.Filter->FilterElement(Parent.NextElementIndex++);
			if (!Filter)
			{
				if (IsContainerStart(Notation))
				{
					SkippedDepth = 1;
					Reader.bValuesWanted = false;
				}
				continue;
			}
		}

		TSharedPtr<FJsonValue> Value;
		FString Name;
		switch (Notation)
		{
			case EJsonNotation::ObjectStart:
				// The name is taken now because reading the members overwrites Identifier. The
				// value itself is made at the end token.
				Open.push_back(FOpenContainer{MakeShared<FJsonObject>(), {}, MoveTemp(Reader.Identifier), Filter});
				continue;
			case EJsonNotation::ArrayStart:
				Open.push_back(FOpenContainer{nullptr, {}, MoveTemp(Reader.Identifier), Filter});
				continue;
			case EJsonNotation::ObjectEnd:
				// Contents and name must be moved out before pop_back destroys the entry.
				Value = MakeShared<FJsonValueObject>(MoveTemp(Open.back().Object));
				Name = MoveTemp(Open.back().Name);
				Open.pop_back();
				break;
			case EJsonNotation::ArrayEnd:
				Value = MakeShared<FJsonValueArray>(MoveTemp(Open.back().Elements));
				Name = MoveTemp(Open.back().Name);
				Open.pop_back();
				break;
			case EJsonNotation::String:
				Value = MakeShared<FJsonValueString>(MoveTemp(Reader.StringValue));
				Name = MoveTemp(Reader.Identifier);
				break;
			case EJsonNotation::Number:
				Value = MakeShared<FJsonValueNumber>(Reader.NumberValue);
				Name = MoveTemp(Reader.Identifier);
				break;
			case EJsonNotation::Boolean:
			case EJsonNotation::Null:
				Value = SharedLiteral(Notation, Reader.bBooleanValue);
				Name = MoveTemp(Reader.Identifier);
				break;
			case EJsonNotation::Error:
				return nullptr;
		}
		// Tested after the pop above, so a closed container is stored in its parent and not in
		// itself.
		if (Open.empty())
		{
			Root = MoveTemp(Value);
		}
		else if (FOpenContainer& Parent = Open.back(); Parent.Object)
		{
			// Repeated names replace: {"a":1,"A":2} yields one member, "A", with the value 2.
			Parent.Object->SetField(MoveTemp(Name), MoveTemp(Value));
		}
		else
		{
			Parent.Elements.Add(MoveTemp(Value));
		}
	}
	// Root may be set although reading failed later, as with {} followed by x, so the error state
	// decides.
	return Reader.HasError() ? nullptr : Root;
}
