#pragma once

#include "CoreMinimal.h"

class FJsonObject;

/** The kind of a JSON value. None is a value that was never set. */
enum class EJson : uint8
{
	None,
	Null,
	String,
	Number,
	Boolean,
	Array,
	Object,
};

/**
 * A value in a JSON tree. Values are shared and immutable once built. The TryGet functions never
 * fail loudly: a value of another kind simply yields false.
 */
class JSON_API FJsonValue
{
public:
	virtual ~FJsonValue() = default;
	FJsonValue(const FJsonValue&) = delete;
	FJsonValue& operator=(const FJsonValue&) = delete;

	/** Text of a string; a number as FString::SanitizeFloat(Value, 0); a boolean as "true" or "false". */
	virtual bool TryGetString(FString& OutString) const { return false; }
	virtual bool TryGetNumber(double& OutNumber) const { return false; }
	virtual bool TryGetBool(bool& OutBool) const { return false; }
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }

	/** The value as that kind, or an empty string, 0, false, an empty array or a null object. */
	FString AsString() const;
	double AsNumber() const;
	bool AsBool() const;
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	const TSharedPtr<FJsonObject>& AsObject() const;

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

	const EJson Type;

protected:
	explicit FJsonValue(EJson InType)
	    : Type(InType)
	{
	}
};

class JSON_API FJsonValueString final : public FJsonValue
{
public:
	explicit FJsonValueString(FString InValue)
	    : FJsonValue(EJson::String)
	    , Value(MoveTemp(InValue))
	{
	}
	bool TryGetString(FString& OutString) const override;

private:
	FString Value;
};

class JSON_API FJsonValueNumber final : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue)
	    : FJsonValue(EJson::Number)
	    , Value(InValue)
	{
	}
	bool TryGetString(FString& OutString) const override;
	bool TryGetNumber(double& OutNumber) const override;

private:
	double Value;
};

class JSON_API FJsonValueBoolean final : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool bInValue)
	    : FJsonValue(EJson::Boolean)
	    , bValue(bInValue)
	{
	}
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;

private:
	bool bValue;
};

class JSON_API FJsonValueNull final : public FJsonValue
{
public:
	FJsonValueNull()
	    : FJsonValue(EJson::Null)
	{
	}
};

/** An array value. Releasing a tree of any depth takes constant stack space. */
class JSON_API FJsonValueArray final : public FJsonValue
{
public:
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>> InValues)
	    : FJsonValue(EJson::Array)
	    , Values(MoveTemp(InValues))
	{
	}
	~FJsonValueArray() override;
	bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

private:
	friend struct FJsonTreeRelease;
	TArray<TSharedPtr<FJsonValue>> Values;
};

class JSON_API FJsonValueObject final : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InObject)
	    : FJsonValue(EJson::Object)
	    , Object(MoveTemp(InObject))
	{
	}
	bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

private:
	friend struct FJsonTreeRelease;
	TSharedPtr<FJsonObject> Object;
};
