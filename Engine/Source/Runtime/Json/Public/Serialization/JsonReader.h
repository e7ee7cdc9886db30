#pragma once

#include "CoreMinimal.h"
#include "Serialization/JsonTypes.h"

#include <string_view>
#include <vector>

template <class CharType = TCHAR>
class TJsonReader;

/**
 * Reads JSON text token by token. The language is RFC 8259 with these differences: the top-level
 * value must be an object or an array; true, false and null may be written in any ASCII letter
 * case; an array may have a comma after its last element; control characters inside strings are
 * taken as they are. Only space, tab, line feed and carriage return are whitespace. A \u escape
 * gives exactly one UTF-16 code unit. Numbers are read as the nearest double.
 *
 * Nesting depth is limited only by memory: the reader keeps its open containers on a heap stack.
 * After an error every further ReadNext fails; the reader never asserts on its input.
 */
template <>
class JSON_API TJsonReader<TCHAR>
{
public:
	/** Reads its own text. */
	explicit TJsonReader(FString&& InText);
	/** Reads text it does not own; the text must outlive the reader. */
	explicit TJsonReader(std::u16string_view InText);
	TJsonReader(const TJsonReader&) = delete;
	TJsonReader& operator=(const TJsonReader&) = delete;

	/**
	 * Moves to the next token. Returns false at the end of the text, or on an error, when Notation
	 * becomes Error and GetErrorMessage says what was wrong and where. After the top-level value only
	 * whitespace may follow; anything else is reported by the call after its closing token.
	 */
	bool ReadNext(EJsonNotation& Notation);

	/** Name of the member whose value was just read; empty for array elements. */
	const FString& GetIdentifier() const { return Identifier; }
	const FString& GetValueAsString() const { return StringValue; }
	double GetValueAsNumber() const { return NumberValue; }
	bool GetValueAsBoolean() const { return bBooleanValue; }
	bool HasError() const { return bError; }
	const FString& GetErrorMessage() const { return ErrorMessage; }

private:
	friend class FJsonSerializer;

	enum class EState : uint8
	{
		TopLevel,
		ArrayFirst,
		ArrayNext,
		ObjectFirst,
		ObjectNext,
		Done,
	};

	TCHAR ClosingOfOpenContainer() const;
	bool ReadMemberOrElement(EJsonNotation& Notation);
	bool ReadMember(EJsonNotation& Notation);
	bool ReadValue(EJsonNotation& Notation);
	bool OpenContainer(EJsonNotation& Notation, bool bObject);
	bool CloseContainer(EJsonNotation& Notation);
	bool ReadString(FString& Out);
	bool ReadNumber();
	bool ReadLiteral(EJsonNotation& Notation);
	void FinishValue();
	void SkipWhitespace();
	bool Fail(EJsonNotation& Notation, const TCHAR* What);
	bool Fail(const TCHAR* What);

	FString OwnedText;
	const TCHAR* Begin;
	const TCHAR* Cur;
	const TCHAR* End;
	EState State = EState::TopLevel;
	/** One entry per open container: true for an object. */
	std::vector<bool> OpenContainers;

	FString Identifier;
	FString StringValue;
	double NumberValue = 0.0;
	bool bBooleanValue = false;
	bool bError = false;
	/** Off while a tree builder throws the values away: strings and numbers are then checked, not stored. */
	bool bValuesWanted = true;
	FString ErrorMessage;
};

/** Makes readers of JSON text. */
template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(FString(JsonString));
	}
	static TSharedRef<TJsonReader<CharType>> Create(FString&& JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(MoveTemp(JsonString));
	}
	/** Reads the text in place, without a copy; the text must outlive the reader. */
	static TSharedRef<TJsonReader<CharType>> CreateFromView(std::u16string_view JsonString)
	{
		return MakeShared<TJsonReader<CharType>>(JsonString);
	}
};
