/*
 * Works on the values of reflected properties, which sit in untyped memory that a property casts
 * to its own type; the casts are unchecked, so the caller must pass memory of the matching type.
 * ExportTextItem appends a value's text to a string, and ImportText parses text and returns the
 * position just past what it consumed, or null when it refuses. That returned position lets a
 * struct import pass one buffer from member to member, nested structs included. Struct properties
 * leave storage work to their UScriptStruct and walk the member properties for comparison, text
 * and object references.
 */
#include "UObject/UnrealType.h"
#include "Containers/StringConv.h"

#include "UObject/Class.h"
#include "UObject/GCObject.h"
#include "UObject/Package.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UObjectGlobals.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace
{
// The terminating zero is not whitespace, so the scan stops at the end of the text without a
// separate test.
const TCHAR* SkipWhitespace(const TCHAR* Buffer)
{
	while (*Buffer == u' ' || *Buffer == u'\t' || *Buffer == u'\r' || *Buffer == u'\n')
	{
		++Buffer;
	}
	return Buffer;
}

/** An unquoted token: everything up to a delimiter of the struct text form. */
const TCHAR* ReadBareToken(const TCHAR* Buffer, FString& Out)
{
	// The delimiter itself is left unread, so the caller can look at it and decide what comes
	// next.
	while (*Buffer && *Buffer != u',' && *Buffer != u')' && *Buffer != u'(' && *Buffer != u'=')
	{
		Out.AppendChar(*Buffer++);
	}
	// Trimming allows spaces before a delimiter: "Count = 5" gives "Count" with the buffer left at
	// the equals sign.
	Out = Out.TrimStartAndEnd();
	return Buffer;
}

bool IdentifierEquals(const FString& Token, const TCHAR* Word)
{
	return Token.Equals(FString(Word), ESearchCase::IgnoreCase);
}
} // namespace

// Comparing typeid demands the same dynamic class on both sides, not just a related one.
// Subclasses that refer to an enum, class, struct or signature override this to compare that as
// well.
bool FProperty::SameType(const FProperty* Other) const
{
	return Other && typeid(*this) == typeid(*Other) && ElementSize == Other->ElementSize;
}

void FBoolProperty::ExportTextItem(FString& Out, const void* Value) const
{
	Out += GetPropertyValue(Value) ? TEXT("True") : TEXT("False");
}

// Accepts True, Yes and 1, or False, No and 0, with the words in any case. For other tokens it
// returns null and leaves the value as it was.
const TCHAR* FBoolProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	FString Token;
	const TCHAR* End = ReadBareToken(SkipWhitespace(Buffer), Token);
	if (IdentifierEquals(Token, TEXT("True")) || IdentifierEquals(Token, TEXT("Yes")) || Token == TEXT("1"))
	{
		*static_cast<bool*>(Value) = true;
		return End;
	}
	if (IdentifierEquals(Token, TEXT("False")) || IdentifierEquals(Token, TEXT("No")) || Token == TEXT("0"))
	{
		*static_cast<bool*>(Value) = false;
		return End;
	}
	return nullptr;
}

void FIntProperty::ExportTextItem(FString& Out, const void* Value) const
{
	Out += FString::FromInt(*static_cast<const int32*>(Value));
}

const TCHAR* FIntProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	FString Token;
	const TCHAR* End = ReadBareToken(SkipWhitespace(Buffer), Token);
	const std::string Narrow = FStringToUTF8(Token);
	// Needed because strtoll on an empty string stops at once on the terminator, which the check
	// below would take for a fully parsed 0.
	if (Narrow.empty())
	{
		return nullptr;
	}
	char* ParseEnd = nullptr;
	// strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
	// earlier call would otherwise reject a good number.
	errno = 0;
	const long long Parsed = std::strtoll(Narrow.c_str(), &ParseEnd, 10);
	// The whole token must be a number that fits int32. "12abc" stops at "a" and is refused;
	// 2147483648 parses as a long long but is one above the int32 maximum, so it is refused too.
	if (*ParseEnd || errno == ERANGE || Parsed < std::numeric_limits<int32>::min() ||
	    Parsed > std::numeric_limits<int32>::max())
	{
		return nullptr;
	}
	*static_cast<int32*>(Value) = static_cast<int32>(Parsed);
	return End;
}

void FByteProperty::ExportTextItem(FString& Out, const void* Value) const
{
	const uint8 Byte = *static_cast<const uint8*>(Value);
	// A value without an enum entry, or a property without an enum, is written as a plain number,
	// which ImportText can read back.
	const int32 Index = Enum ? Enum->GetIndexByValue(Byte) : INDEX_NONE;
	Out += Index != INDEX_NONE ? Enum->GetNameStringByIndex(Index) : FString::FromInt(Byte);
}

const TCHAR* FByteProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	FString Token;
	const TCHAR* End = ReadBareToken(SkipWhitespace(Buffer), Token);
	if (Enum)
	{
		// The last entry is left out of the search, so its name is not accepted here. Either name
		// form of the other entries matches, ignoring case.
		for (int32 Index = 0; Index < Enum->NumEnums() - 1; ++Index)
		{
			if (Token.Equals(Enum->GetNameStringByIndex(Index), ESearchCase::IgnoreCase) ||
			    Token.Equals(Enum->GetNameByIndex(Index).ToString(), ESearchCase::IgnoreCase))
			{
				*static_cast<uint8*>(Value) = static_cast<uint8>(Enum->GetValueByIndex(Index));
				return End;
			}
		}
	}
	int32 Number = 0;
	// A temporary property with no owner, used just for its number parsing. It also serves as the
	// fallback when the property has an enum but no name matched.
	FIntProperty Parser(nullptr, NAME_None, CPF_None, 0);
	// The range is checked before narrowing: "255" is stored, while "256" and "-1" are refused
	// instead of wrapping.
	if (!Parser.ImportText(*Token, &Number) || Number < 0 || Number > 255)
	{
		return nullptr;
	}
	*static_cast<uint8*>(Value) = static_cast<uint8>(Number);
	return End;
}

// Two plain bytes match because both Enum pointers are null; a plain byte and an enum byte do not.
bool FByteProperty::SameType(const FProperty* Other) const
{
	const FByteProperty* OtherByte = CastField<FByteProperty>(Other);
	return OtherByte && OtherByte->Enum == Enum;
}

// The storage width decides how the value is read. One and two byte values are read unsigned and
// four byte values signed, so a single 0xFF byte gives 255 while four of them give -1. Other sizes
// are read as eight bytes.
int64 FEnumProperty::GetValue(const void* Value) const
{
	switch (ElementSize)
	{
		case 1:
			return *static_cast<const uint8*>(Value);
		case 2:
			return *static_cast<const uint16*>(Value);
		case 4:
			return *static_cast<const int32*>(Value);
		default:
			return *static_cast<const int64*>(Value);
	}
}

// Writes exactly ElementSize bytes for widths 1, 2 and 4, so neighbouring memory is untouched.
// Higher bits are dropped without a check: 300 stored in one byte becomes 44.
void FEnumProperty::SetValue(void* Value, int64 NewValue) const
{
	switch (ElementSize)
	{
		case 1:
			*static_cast<uint8*>(Value) = static_cast<uint8>(NewValue);
			break;
		case 2:
			*static_cast<uint16*>(Value) = static_cast<uint16>(NewValue);
			break;
		case 4:
			*static_cast<int32*>(Value) = static_cast<int32>(NewValue);
			break;
		default:
			*static_cast<int64*>(Value) = NewValue;
			break;
	}
}

void FEnumProperty::ExportTextItem(FString& Out, const void* Value) const
{
	const int32 Index = Enum ? Enum->GetIndexByValue(GetValue(Value)) : INDEX_NONE;
	Out += Index != INDEX_NONE ? Enum->GetNameStringByIndex(Index) : FString::FromInt(int32(GetValue(Value)));
}

const TCHAR* FEnumProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	FString Token;
	const TCHAR* End = ReadBareToken(SkipWhitespace(Buffer), Token);
	// The appended maximum entry is not a value one can set.
	for (int32 Index = 0; Enum && Index < Enum->NumEnums() - 1; ++Index)
	{
		if (Token.Equals(Enum->GetNameStringByIndex(Index), ESearchCase::IgnoreCase) ||
		    Token.Equals(Enum->GetNameByIndex(Index).ToString(), ESearchCase::IgnoreCase))
		{
			SetValue(Value, Enum->GetValueByIndex(Index));
			return End;
		}
	}
	// Unlike a byte property, this one has no numeric fallback: only entry names are accepted, and
	// without an enum every text is refused.
	return nullptr;
}

FString FEnumProperty::GetCPPType() const
{
	return Enum ? Enum->CppType : FString(TEXT("uint8"));
}

bool FEnumProperty::SameType(const FProperty* Other) const
{
	const FEnumProperty* OtherEnum = CastField<FEnumProperty>(Other);
	return OtherEnum && OtherEnum->Enum == Enum && OtherEnum->ElementSize == ElementSize;
}

// Quotes and backslashes are escaped so that ImportText can find the closing quote, and line
// breaks and tabs so that the text stays on one line. Delimiters such as commas need no escape
// inside the quotes.
void FStrProperty::ExportTextItem(FString& Out, const void* Value) const
{
	Out += TEXT("\"");
	for (TCHAR Ch : *static_cast<const FString*>(Value))
	{
		switch (Ch)
		{
			case u'"':
				Out += TEXT("\\\"");
				break;
			case u'\\':
				Out += TEXT("\\\\");
				break;
			case u'\n':
				Out += TEXT("\\n");
				break;
			case u'\r':
				Out += TEXT("\\r");
				break;
			case u'\t':
				Out += TEXT("\\t");
				break;
			default:
				Out.AppendChar(Ch);
				break;
		}
	}
	Out += TEXT("\"");
}

const TCHAR* FStrProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	Buffer = SkipWhitespace(Buffer);
	FString Result;
	if (*Buffer == u'"')
	{
		++Buffer;
		while (*Buffer && *Buffer != u'"')
		{
			// Requiring a following character keeps the parser from stepping past the terminator
			// when the text ends in a backslash.
			if (*Buffer == u'\\' && Buffer[1])
			{
				++Buffer;
				switch (*Buffer)
				{
					case u'n':
						Result.AppendChar(u'\n');
						break;
					case u'r':
						Result.AppendChar(u'\r');
						break;
					case u't':
						Result.AppendChar(u'\t');
						break;
					// Covers the escaped quote and backslash, and keeps any other escaped
					// character as itself: \q gives q.
					default:
						Result.AppendChar(*Buffer);
						break;
				}
				++Buffer;
			}
			else
			{
				Result.AppendChar(*Buffer++);
			}
		}
		if (*Buffer != u'"')
		{
			return nullptr; // unterminated quote
		}
		++Buffer;
	}
	else
	{
		// Text without quotes ends at a delimiter and is trimmed, and its backslashes stay
		// literal.
		Buffer = ReadBareToken(Buffer, Result);
	}
	*static_cast<FString*>(Value) = Result;
	return Buffer;
}

void FObjectProperty::ExportTextItem(FString& Out, const void* Value) const
{
	const UObject* Object = GetObjectPropertyValue(Value);
	Out += Object ? Object->GetPathName() : FString(TEXT("None"));
}

// The token is looked up among existing objects of PropertyClass. An unknown path returns null and
// keeps the old reference, whereas "None" succeeds and clears it.
const TCHAR* FObjectProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	FString Token;
	const TCHAR* End = ReadBareToken(SkipWhitespace(Buffer), Token);
	if (IdentifierEquals(Token, TEXT("None")))
	{
		SetObjectPropertyValue(Value, nullptr);
		return End;
	}
	UObject* Object = StaticFindObject(PropertyClass, nullptr, *Token);
	if (!Object)
	{
		return nullptr;
	}
	SetObjectPropertyValue(Value, Object);
	return End;
}

void FObjectProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	Collector.AddReferencedObject(*static_cast<UObject**>(Value));
}

// The U prefix is added for classes derived from UObject, so a class named Texture gives
// "UTexture*".
FString FObjectProperty::GetCPPType() const
{
	return FString(PropertyClass && PropertyClass->IsChildOf(UObject::StaticClass()) ? TEXT("U") : TEXT("")) +
	       (PropertyClass ? PropertyClass->GetName() : FString(TEXT("Object"))) + TEXT("*");
}

bool FObjectProperty::SameType(const FProperty* Other) const
{
	const FObjectProperty* OtherObject = CastField<FObjectProperty>(Other);
	// The typeid test keeps a class property, which derives from this type, from matching a plain
	// object property. The null test has to come first because typeid dereferences Other.
	return OtherObject && typeid(*this) == typeid(*Other) && OtherObject->PropertyClass == PropertyClass;
}

// The value is itself a UClass pointer, so the base is given UClass as its property class;
// MetaClass is kept separately.
FClassProperty::FClassProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset,
                               UClass* InMetaClass)
    : FObjectProperty(InOwner, InName, InFlags, InOffset, UClass::StaticClass())
    , MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType() const
{
	return FString(TEXT("TSubclassOf<")) + (MetaClass ? MetaClass->GetName() : FString(TEXT("Object"))) + TEXT(">");
}

bool FClassProperty::SameType(const FProperty* Other) const
{
	const FClassProperty* OtherClass = CastField<FClassProperty>(Other);
	return OtherClass && OtherClass->MetaClass == MetaClass;
}

// The base is initialised before the constructor body runs, so the size needs its own null test
// for the check below to be reached and report the property's name.
FStructProperty::FStructProperty(UStruct* InOwner, FName InName, EPropertyFlags InFlags, int32 InOffset,
                                 UScriptStruct* InStruct)
    : FProperty(InOwner, InName, InFlags, InOffset, InStruct ? InStruct->GetPropertiesSize() : 0)
    , Struct(InStruct)
{
	checkf(Struct, TEXT("Struct property %s has no struct"), *InName.ToString());
}

int32 FStructProperty::GetMinAlignment() const
{
	return Struct->GetMinAlignment();
}

void FStructProperty::InitializeValue(void* Dest) const
{
	Struct->InitializeStruct(Dest);
}

void FStructProperty::DestroyValue(void* Dest) const
{
	Struct->DestroyStruct(Dest);
}

void FStructProperty::CopySingleValue(void* Dest, const void* Src) const
{
	Struct->CopyScriptStruct(Dest, Src);
}

// Compares member by member, so padding bytes and fields that are not properties do not affect the
// result. A struct without properties is identical to any other value of it.
bool FStructProperty::Identical(const void* A, const void* B) const
{
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		if (!Property->Identical(Property->ContainerPtrToValuePtr<void>(A), Property->ContainerPtrToValuePtr<void>(B)))
		{
			return false;
		}
	}
	return true;
}

void FStructProperty::ExportTextItem(FString& Out, const void* Value) const
{
	Out += TEXT("(");
	bool bFirst = true;
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		if (!bFirst)
		{
			Out += TEXT(",");
		}
		bFirst = false;
		Out += Property->GetName() + TEXT("=");
		Property->ExportTextItem(Out, Property->ContainerPtrToValuePtr<void>(Value));
	}
	Out += TEXT(")");
}

// Parses "(Name=Value,...)" with members in any order; members not named keep their present
// values. Values are written as they are parsed, so members read before an error have already
// changed when null is returned.
const TCHAR* FStructProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	Buffer = SkipWhitespace(Buffer);
	if (*Buffer != u'(')
	{
		return nullptr;
	}
	Buffer = SkipWhitespace(Buffer + 1);
	// An empty list is valid and changes nothing.
	if (*Buffer == u')')
	{
		return Buffer + 1;
	}
	while (true)
	{
		FString MemberName;
		Buffer = SkipWhitespace(ReadBareToken(Buffer, MemberName));
		if (*Buffer != u'=')
		{
			return nullptr;
		}
		// FNAME_Find looks the name up without adding it to the name table, so unknown names in
		// the text leave no entries behind.
		FProperty* Member = Struct->FindPropertyByName(FName(MemberName, FNAME_Find));
		if (MemberName.IsEmpty() || !Member)
		{
			return nullptr;
		}
		// The member's own parser decides where its value ends. In "(Pos=(X=1,Y=2),Id=3)" the
		// nested struct consumes the inner commas and returns just past its bracket, leaving the
		// outer loop at ",Id=3)".
		Buffer = Member->ImportText(Buffer + 1, Member->ContainerPtrToValuePtr<void>(Value));
		if (!Buffer)
		{
			return nullptr;
		}
		Buffer = SkipWhitespace(Buffer);
		if (*Buffer == u')')
		{
			return Buffer + 1;
		}
		if (*Buffer != u',')
		{
			return nullptr;
		}
		// A name must follow the comma: for "(X=1,)" the next pass reads an empty name, finds the
		// bracket instead of an equals sign and refuses the text.
		Buffer = SkipWhitespace(Buffer + 1);
	}
}

void FStructProperty::AddReferencedObjectsInValue(void* Value, FReferenceCollector& Collector) const
{
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		if (Property->ContainsObjectReference())
		{
			Property->AddReferencedObjectsInValue(Property->ContainerPtrToValuePtr<void>(Value), Collector);
		}
	}
}

// Nested structs answer through the same call, so a reference at any depth counts.
// AddReferencedObjectsInValue uses this test to skip members that hold none.
bool FStructProperty::ContainsObjectReference() const
{
	for (FProperty* Property : Struct->GetPropertyLink())
	{
		if (Property->ContainsObjectReference())
		{
			return true;
		}
	}
	return false;
}

FString FStructProperty::GetCPPType() const
{
	return FString(TEXT("F")) + Struct->GetName();
}

bool FStructProperty::SameType(const FProperty* Other) const
{
	const FStructProperty* OtherStruct = CastField<FStructProperty>(Other);
	return OtherStruct && OtherStruct->Struct == Struct;
}

FMulticastInlineDelegateProperty::FMulticastInlineDelegateProperty(UStruct* InOwner, FName InName,
                                                                   EPropertyFlags InFlags, int32 InOffset,
                                                                   UFunction* InSignatureFunction)
    : FProperty(InOwner, InName, InFlags, InOffset, sizeof(FMulticastScriptDelegate))
    , SignatureFunction(InSignatureFunction)
{
}

// Constructs the delegate in memory the caller already owns. Each initialised value needs a
// matching DestroyValue, which runs the destructor but does not free the memory.
void FMulticastInlineDelegateProperty::InitializeValue(void* Dest) const
{
	new (Dest) FMulticastScriptDelegate();
}

void FMulticastInlineDelegateProperty::DestroyValue(void* Dest) const
{
	static_cast<FMulticastScriptDelegate*>(Dest)->~FMulticastScriptDelegate();
}

// This is an assignment, not a construction, so Dest must have been through InitializeValue first.
void FMulticastInlineDelegateProperty::CopySingleValue(void* Dest, const void* Src) const
{
	*static_cast<FMulticastScriptDelegate*>(Dest) = *static_cast<const FMulticastScriptDelegate*>(Src);
}

bool FMulticastInlineDelegateProperty::Identical(const void* A, const void* B) const
{
	return static_cast<const FMulticastScriptDelegate*>(A)->GetInvocationList() ==
	       static_cast<const FMulticastScriptDelegate*>(B)->GetInvocationList();
}

// Bindings are not written: the text is the same whether or not anything is bound.
void FMulticastInlineDelegateProperty::ExportTextItem(FString& Out, const void* Value) const
{
	Out += TEXT("()");
}

// Delegates cannot be set from text. A struct import that names a delegate member therefore fails
// as a whole.
const TCHAR* FMulticastInlineDelegateProperty::ImportText(const TCHAR* Buffer, void* Value) const
{
	return nullptr;
}

FString FMulticastInlineDelegateProperty::GetCPPType() const
{
	FString Name = SignatureFunction ? SignatureFunction->GetName() : FString(TEXT("Delegate"));
	// Strips the signature function's suffix: "OnHit__DelegateSignature" becomes "FOnHit".
	Name = Name.Replace(TEXT("__DelegateSignature"), TEXT(""));
	return FString(TEXT("F")) + Name;
}

bool FMulticastInlineDelegateProperty::SameType(const FProperty* Other) const
{
	const FMulticastInlineDelegateProperty* OtherDelegate = CastField<FMulticastInlineDelegateProperty>(Other);
	return OtherDelegate && OtherDelegate->SignatureFunction == SignatureFunction;
}
