#include "Serialization/JsonSerializer.h"

#include <vector>

namespace
{
/** A container whose closing token has not come yet, and the member name it will be stored under. */
struct FOpenContainer
{
	TSharedPtr<FJsonObject> Object;
	TArray<TSharedPtr<FJsonValue>> Elements;
	FString Name;
};
} // namespace

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	const TSharedPtr<FJsonValue> Root = ReadTree(*Reader);
	if (!Root || Root->Type != EJson::Object)
	{
		return false;
	}
	OutObject = Root->AsObject();
	return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	TSharedPtr<FJsonValue> Root = ReadTree(*Reader);
	if (!Root)
	{
		return false;
	}
	OutValue = MoveTemp(Root);
	return true;
}

TSharedPtr<FJsonValue> FJsonSerializer::ReadTree(TJsonReader<>& Reader)
{
	// Open containers live on this heap stack, not on the call stack, so depth costs no recursion.
	std::vector<FOpenContainer> Open;
	TSharedPtr<FJsonValue> Root;
	EJsonNotation Notation;
	while (Reader.ReadNext(Notation))
	{
		TSharedPtr<FJsonValue> Value;
		FString Name;
		switch (Notation)
		{
			case EJsonNotation::ObjectStart:
				Open.push_back(FOpenContainer{MakeShared<FJsonObject>(), {}, MoveTemp(Reader.Identifier)});
				continue;
			case EJsonNotation::ArrayStart:
				Open.push_back(FOpenContainer{nullptr, {}, MoveTemp(Reader.Identifier)});
				continue;
			case EJsonNotation::ObjectEnd:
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
				Value = MakeShared<FJsonValueBoolean>(Reader.bBooleanValue);
				Name = MoveTemp(Reader.Identifier);
				break;
			case EJsonNotation::Null:
				Value = MakeShared<FJsonValueNull>();
				Name = MoveTemp(Reader.Identifier);
				break;
			case EJsonNotation::Error:
				return nullptr;
		}
		if (Open.empty())
		{
			Root = MoveTemp(Value);
		}
		else if (FOpenContainer& Parent = Open.back(); Parent.Object)
		{
			Parent.Object->SetField(MoveTemp(Name), MoveTemp(Value));
		}
		else
		{
			Parent.Elements.Add(MoveTemp(Value));
		}
	}
	return Reader.HasError() ? nullptr : Root;
}
