/*
 * Turns the text of one header into an FHeader of reflected classes, structs, enums and delegates,
 * in two phases. ParseHeader runs Tokenize over the text, then FParser walks the tokens once,
 * front to back, and stores types as raw token lists, because an enum or delegate may be declared
 * in another header. ResolveTypes must run later, with an FTypeTable that already holds the names
 * from the other headers, and turns those lists into FTypeInfo. The grammar is deliberately
 * narrow: an unsupported construct throws FParseError with file and line, and the first error ends
 * the work on that header.
 */
#include "HeaderModel.h"

#include <algorithm>
#include <cctype>

namespace HeaderTool
{
namespace
{
// The unit passed from Tokenize to FParser. Literals keep their quotes in Text, so a string can
// never be mistaken for a keyword or a bracket when the parser compares Text.
struct FToken
{
	std::string Text;
	// The 1-based line on which the token starts; it ends up in error messages and in the Line
	// fields of the declarations.
	int Line = 0;
	bool bIdentifier = false;
};

bool IsIdentStart(char Ch)
{
	// The cast matters because std::isalpha is undefined for negative values, which a plain char
	// may hold for non-ASCII bytes.
	return std::isalpha(static_cast<unsigned char>(Ch)) || Ch == '_';
}

bool IsIdentChar(char Ch)
{
	return std::isalnum(static_cast<unsigned char>(Ch)) || Ch == '_';
}

/** Splits C++ text into tokens; comments and preprocessor lines are dropped. */
std::vector<FToken> Tokenize(const std::string& Path, const std::string& Text, bool& bOutIncludesGenerated,
                             const std::string& GeneratedInclude)
{
	std::vector<FToken> Tokens;
	int Line = 1;
	size_t Index = 0;
	bool bAtLineStart = true;
	while (Index < Text.size())
	{
		const char Ch = Text[Index];
		if (Ch == '\n')
		{
			// Newlines are counted here, in escaped directive lines and in block comments. Any new
			// branch that steps over a newline must count it too, or all later line numbers shift.
			++Line;
			++Index;
			bAtLineStart = true;
			continue;
		}
		if (std::isspace(static_cast<unsigned char>(Ch)))
		{
			++Index;
			continue;
		}
		// A '#' counts as a directive only if nothing but whitespace precedes it on its line, so a
		// '#' elsewhere becomes an ordinary token.
		if (Ch == '#' && bAtLineStart)
		{
			size_t End = Index;
			std::string Directive;
			// A directive ends at a newline that is not escaped.
			while (End < Text.size() && !(Text[End] == '\n' && Text[End - 1] != '\\'))
			{
				if (Text[End] == '\n')
				{
					++Line;
				}
				Directive.push_back(Text[End]);
				++End;
			}
			// The quotes are part of the search text, so for HTTPHelper.h only an include of
			// exactly "HTTPHelper.generated.h" counts; a path in front of the name or a longer
			// file name does not match.
			if (Directive.find("include") != std::string::npos &&
			    Directive.find("\"" + GeneratedInclude + "\"") != std::string::npos)
			{
				bOutIncludesGenerated = true;
			}
			// End rests on the closing newline, not past it, so the main loop counts that line and
			// sets bAtLineStart again.
			Index = End;
			continue;
		}
		bAtLineStart = false;
		if (Ch == '/' && Index + 1 < Text.size() && Text[Index + 1] == '/')
		{
			while (Index < Text.size() && Text[Index] != '\n')
			{
				++Index;
			}
			continue;
		}
		if (Ch == '/' && Index + 1 < Text.size() && Text[Index + 1] == '*')
		{
			// Kept because Line moves on inside the comment, while an unterminated comment is
			// reported where it opened.
			const int StartLine = Line;
			Index += 2;
			while (Index + 1 < Text.size() && !(Text[Index] == '*' && Text[Index + 1] == '/'))
			{
				if (Text[Index] == '\n')
				{
					++Line;
				}
				++Index;
			}
			if (Index + 1 >= Text.size())
			{
				throw FParseError(Path, StartLine, "unterminated comment");
			}
			Index += 2;
			continue;
		}
		FToken Token;
		Token.Line = Line;
		if (IsIdentStart(Ch))
		{
			size_t End = Index;
			while (End < Text.size() && IsIdentChar(Text[End]))
			{
				++End;
			}
			Token.Text = Text.substr(Index, End - Index);
			Token.bIdentifier = true;
			// A wide or UTF-16 literal prefix belongs to the literal.
			if ((Token.Text == "TEXT" || Token.Text == "u" || Token.Text == "L") && End < Text.size() &&
			    Text[End] == '"')
			{
				// For u"x" or L"x" the prefix stays a separate token but loses its identifier
				// flag, so it cannot be taken for a name; the literal follows as the next token.
				Token.bIdentifier = Token.Text == "TEXT";
			}
			Index = End;
		}
		else if (std::isdigit(static_cast<unsigned char>(Ch)))
		{
			size_t End = Index;
			// Letters and dots are taken in as well, so 0x1F, 10u and 1.5f each form one token. A
			// sign is not included: -3 gives "-" and "3".
			while (End < Text.size() && (IsIdentChar(Text[End]) || Text[End] == '.'))
			{
				++End;
			}
			Token.Text = Text.substr(Index, End - Index);
			Index = End;
		}
		else if (Ch == '"' || Ch == '\'')
		{
			size_t End = Index + 1;
			while (End < Text.size() && Text[End] != Ch)
			{
				if (Text[End] == '\\')
				{
					// Steps onto the escaped character so that an escaped quote does not end the
					// literal. If the text ends here, End passes the size and the check after the
					// loop reports it.
					++End;
				}
				if (Text[End] == '\n')
				{
					throw FParseError(Path, Line, "unterminated literal");
				}
				++End;
			}
			if (End >= Text.size())
			{
				throw FParseError(Path, Line, "unterminated literal");
			}
			Token.Text = Text.substr(Index, End - Index + 1);
			Index = End + 1;
		}
		else if (Ch == ':' && Index + 1 < Text.size() && Text[Index + 1] == ':')
		{
			// Kept as one token so that the parser's tests for a single ":" (access labels, base
			// classes, enum types) do not match a scope operator.
			Token.Text = "::";
			Index += 2;
		}
		else
		{
			// Everything else is one character per token. This makes ">>" two ">" tokens, so
			// nested template brackets close one level at a time in SplitTopLevel.
			Token.Text = std::string(1, Ch);
			++Index;
		}
		Tokens.push_back(Token);
	}
	return Tokens;
}

// Recursive-descent parser without backtracking: Position only moves forward. Methods hold
// references to tokens across later Next calls, which is valid only because Tokens is never
// changed after construction.
class FParser
{
public:
	FParser(FHeader& InHeader, std::vector<FToken> InTokens)
	    : Header(InHeader)
	    , Tokens(std::move(InTokens))
	{
	}

	// Scans file scope for the reflection macros and steps over all other tokens one by one,
	// without tracking braces. A UPROPERTY inside a class that lacks UCLASS is therefore met here
	// and rejected.
	void Parse()
	{
		while (!AtEnd())
		{
			const FToken& Token = Peek();
			if (Token.Text == "UCLASS")
			{
				ParseClass();
			}
			else if (Token.Text == "USTRUCT")
			{
				ParseStruct();
			}
			else if (Token.Text == "UENUM")
			{
				ParseEnum();
			}
			else if (Token.Text.rfind("DECLARE_DYNAMIC_MULTICAST_DELEGATE", 0) == 0)
			{
				// This prefix test must stay ahead of the broader DECLARE_DYNAMIC_ test, which
				// would otherwise reject multicast delegates. Forms with unsupported parameter
				// counts also arrive here and are refused by ParseDelegate.
				ParseDelegate();
			}
			else if (Token.Text.rfind("DECLARE_DYNAMIC_", 0) == 0)
			{
				Fail(Token, "only DECLARE_DYNAMIC_MULTICAST_DELEGATE declarations are supported: " + Token.Text);
			}
			else if (Token.Text == "UPROPERTY" || Token.Text == "UFUNCTION" || Token.Text == "GENERATED_BODY" ||
			         Token.Text == "UINTERFACE" || Token.Text == "GENERATED_UCLASS_BODY")
			{
				Fail(Token, Token.Text + " outside a UCLASS or USTRUCT");
			}
			else
			{
				Next();
			}
		}
	}

private:
	[[noreturn]] void Fail(const FToken& Token, const std::string& Message)
	{
		throw FParseError(Header.Path, Token.Line, Message);
	}
	[[noreturn]] void FailAtEnd(const std::string& Message)
	{
		throw FParseError(Header.Path, Tokens.empty() ? 1 : Tokens.back().Line, Message);
	}

	bool AtEnd() const { return Position >= Tokens.size(); }
	const FToken& Peek(size_t Ahead = 0)
	{
		// The bounds check lives here, so loops in the parser need no end test of their own:
		// running out of tokens throws instead of reading past the vector.
		if (Position + Ahead >= Tokens.size())
		{
			FailAtEnd("unexpected end of file");
		}
		return Tokens[Position + Ahead];
	}
	const FToken& Next()
	{
		// Peek throws at the end before Position moves, so Position never exceeds Tokens.size().
		const FToken& Token = Peek();
		++Position;
		return Token;
	}
	const FToken& Expect(const std::string& Text)
	{
		// The token is consumed even if it does not match; that does no harm because a mismatch
		// ends the parse.
		const FToken& Token = Next();
		if (Token.Text != Text)
		{
			Fail(Token, "expected '" + Text + "' but found '" + Token.Text + "'");
		}
		return Token;
	}
	const FToken& ExpectIdentifier(const std::string& What)
	{
		const FToken& Token = Next();
		if (!Token.bIdentifier)
		{
			Fail(Token, "expected " + What + " but found '" + Token.Text + "'");
		}
		return Token;
	}

	/** Reads "( ... )" and returns its tokens without the outer parentheses. */
	std::vector<FToken> ReadParenGroup()
	{
		const FToken& Open = Expect("(");
		std::vector<FToken> Inner;
		int Depth = 1;
		while (true)
		{
			if (AtEnd())
			{
				// Reported at the opening parenthesis, since the end of the file says little about
				// which group was left open.
				Fail(Open, "unbalanced parentheses");
			}
			const FToken& Token = Next();
			if (Token.Text == "(")
			{
				++Depth;
			}
			else if (Token.Text == ")" && --Depth == 0)
			{
				// Depth was already lowered in the condition above. A nested ")" leaves it above
				// zero and falls through to be stored; only the outermost one ends the group and
				// records its line for the one-line checks of the callers.
				LastCloseLine = Token.Line;
				return Inner;
			}
			Inner.push_back(Token);
		}
	}

	/** Splits tokens at commas that are not nested in brackets. */
	static std::vector<std::vector<FToken>> SplitTopLevel(const std::vector<FToken>& Group)
	{
		// Starts with one empty part so that back() is always valid. "int32 A, TMap<K, V> B" gives
		// two parts, because the comma inside the angle brackets is seen at depth 1.
		std::vector<std::vector<FToken>> Parts(1);
		int Depth = 0;
		for (const FToken& Token : Group)
		{
			if (Token.Text == "(" || Token.Text == "<" || Token.Text == "[" || Token.Text == "{")
			{
				++Depth;
			}
			else if (Token.Text == ")" || Token.Text == ">" || Token.Text == "]" || Token.Text == "}")
			{
				--Depth;
			}
			if (Token.Text == "," && Depth == 0)
			{
				Parts.emplace_back();
				continue;
			}
			Parts.back().push_back(Token);
		}
		if (Parts.size() == 1 && Parts[0].empty())
		{
			// An empty group means no parts, so "()" yields zero parameters. A stray comma still
			// yields empty parts, which callers have to handle.
			Parts.clear();
		}
		return Parts;
	}

	/** Specifiers as "Name" or "Name=Value" (quotes dropped); metadata groups keep their name only. */
	std::vector<std::string> ReadSpecifiers()
	{
		std::vector<std::string> Specifiers;
		for (const std::vector<FToken>& Part : SplitTopLevel(ReadParenGroup()))
		{
			if (Part.empty())
			{
				continue;
			}
			std::string Specifier = Part[0].Text;
			// More than two tokens are needed for a value: name, "=" and at least one more.
			// Category="Web" becomes Category=Web, while a lone BlueprintCallable is stored as it
			// is.
			if (Part.size() > 2 && Part[1].Text == "=")
			{
				std::string Value;
				for (size_t Index = 2; Index < Part.size(); ++Index)
				{
					std::string Text = Part[Index].Text;
					if (Text.size() >= 2 && Text.front() == '"')
					{
						Text = Text.substr(1, Text.size() - 2);
					}
					// Value tokens are joined without spaces, and brackets and commas are kept:
					// meta=(A="x", B) becomes meta=(A=x,B).
					Value += Text;
				}
				Specifier += "=" + Value;
			}
			Specifiers.push_back(Specifier);
		}
		return Specifiers;
	}

	// Accepts "UCLASS(...) class [X_API] Name : public Base { ... };". The base class is mandatory
	// and must be public. The class is added to the header only after its whole body has been
	// read.
	void ParseClass()
	{
		const FToken& Macro = Next();
		FClassDecl Class;
		Class.Line = Macro.Line;
		Class.Specifiers = ReadSpecifiers();
		Expect("class");
		// A pointer rather than a reference, because it is moved to the next token when the first
		// identifier turns out to be the export macro.
		const FToken* NameToken = &ExpectIdentifier("a class name");
		if (NameToken->Text.size() > 4 && NameToken->Text.compare(NameToken->Text.size() - 4, 4, "_API") == 0)
		{
			Class.bExported = true;
			NameToken = &ExpectIdentifier("a class name");
		}
		Class.Name = NameToken->Text;
		if (Class.Name.size() < 2 || (Class.Name[0] != 'U' && Class.Name[0] != 'A'))
		{
			Fail(*NameToken, "a reflected class name starts with U or A: " + Class.Name);
		}
		Expect(":");
		Expect("public");
		Class.SuperName = ExpectIdentifier("a base class").Text;
		if (Peek().Text == ",")
		{
			Fail(Peek(), "reflected classes have exactly one base class");
		}
		Expect("{");
		ParseBody(Class.Name, true, Class.GeneratedBodyLine, &Class.Properties, &Class.Functions,
		          &Class.bHasObjectInitializerConstructor);
		// Lines start at 1, so 0 can stand for "no generated body seen".
		if (!Class.GeneratedBodyLine)
		{
			Fail(Macro, "class " + Class.Name + " has no GENERATED_BODY()");
		}
		Header.Classes.push_back(std::move(Class));
	}

	void ParseStruct()
	{
		const FToken& Macro = Next();
		FStructDecl Struct;
		Struct.Line = Macro.Line;
		Struct.Specifiers = ReadSpecifiers();
		Expect("struct");
		const FToken* NameToken = &ExpectIdentifier("a struct name");
		if (NameToken->Text.size() > 4 && NameToken->Text.compare(NameToken->Text.size() - 4, 4, "_API") == 0)
		{
			Struct.bExported = true;
			NameToken = &ExpectIdentifier("a struct name");
		}
		Struct.Name = NameToken->Text;
		if (Struct.Name.size() < 2 || Struct.Name[0] != 'F')
		{
			Fail(*NameToken, "a reflected struct name starts with F: " + Struct.Name);
		}
		if (Peek().Text == ":")
		{
			Fail(Peek(), "reflected structs without a base struct only");
		}
		Expect("{");
		// SkipMember writes through this pointer without a null test when it finds a matching
		// constructor, so structs pass a dummy that nobody reads. The null function list, by
		// contrast, is checked and makes ParseBody reject UFUNCTION.
		bool bUnused = false;
		ParseBody(Struct.Name, false, Struct.GeneratedBodyLine, &Struct.Properties, nullptr, &bUnused);
		if (!Struct.GeneratedBodyLine)
		{
			Fail(Macro, "struct " + Struct.Name + " has no GENERATED_BODY()");
		}
		Header.Structs.push_back(std::move(Struct));
	}

	void ParseEnum()
	{
		const FToken& Macro = Next();
		FEnumDecl Enum;
		Enum.Line = Macro.Line;
		Enum.Specifiers = ReadSpecifiers();
		Expect("enum");
		Expect("class");
		Enum.Name = ExpectIdentifier("an enum name").Text;
		Expect(":");
		Enum.UnderlyingType = ExpectIdentifier("an underlying type").Text;
		if (Enum.UnderlyingType != "uint8")
		{
			Fail(Peek(), "reflected enums have the underlying type uint8");
		}
		Expect("{");
		// Follows the C++ rule for implicit values: "A, B = 5, C" gives 0, 5 and 6.
		int64_t NextValue = 0;
		while (Peek().Text != "}")
		{
			const FToken& Entry = ExpectIdentifier("an enumerator");
			if (Peek().Text == "UMETA")
			{
				Next();
				ReadParenGroup();
			}
			int64_t Value = NextValue;
			if (Peek().Text == "=")
			{
				Next();
				bool bNegative = false;
				if (Peek().Text == "-")
				{
					// The tokenizer splits the minus sign from the digits, so it is read first and
					// applied after the conversion.
					Next();
					bNegative = true;
				}
				const FToken& Number = Next();
				try
				{
					// Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8. Text that
					// does not start with a number, or a number out of range, makes stoll throw,
					// which is turned into a parse error with a line.
					Value = std::stoll(Number.Text, nullptr, 0) * (bNegative ? -1 : 1);
				}
				catch (const std::exception&)
				{
					Fail(Number, "enumerator values must be integer literals");
				}
			}
			Enum.Entries.push_back({Entry.Text, Value});
			NextValue = Value + 1;
			if (Peek().Text == ",")
			{
				// The loop condition is tested right after the comma, so a trailing comma before
				// "}" is accepted.
				Next();
			}
			else if (Peek().Text != "}")
			{
				Fail(Peek(), "expected ',' or '}' in enum " + Enum.Name);
			}
		}
		Expect("}");
		Expect(";");
		Header.Enums.push_back(std::move(Enum));
	}

	void ParseDelegate()
	{
		const FToken& Macro = Next();
		// Maps each supported macro to its number of type/name pairs. To support more parameters,
		// add a row; the count check and the loop below work from this number.
		static const std::vector<std::pair<std::string, size_t>> Forms = {
		    {"DECLARE_DYNAMIC_MULTICAST_DELEGATE", 0},
		    {"DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam", 1},
		    {"DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams", 2},
		};
		const auto Form =
		    std::find_if(Forms.begin(), Forms.end(), [&](const auto& F) { return F.first == Macro.Text; });
		if (Form == Forms.end())
		{
			Fail(Macro, "unsupported delegate declaration " + Macro.Text);
		}
		const std::vector<FToken> Group = ReadParenGroup();
		// LastCloseLine was just set by ReadParenGroup and would be overwritten by the next group,
		// so it has to be compared before anything else is read.
		if (LastCloseLine != Macro.Line)
		{
			Fail(Macro, Macro.Text + " must stand on one line");
		}
		const std::vector<std::vector<FToken>> Args = SplitTopLevel(Group);
		// One name plus two arguments per parameter: (FOnDone, int32, Code, bool, bOk) has 5
		// arguments, which fits 1 + 2 * 2. The odd total also keeps Args[Index + 1] in range in
		// the loop below.
		if (Args.size() != 1 + 2 * Form->second)
		{
			Fail(Macro, Macro.Text + " takes a name and " + std::to_string(Form->second) + " type/name pairs");
		}
		FDelegateDecl Delegate;
		Delegate.Line = Macro.Line;
		if (Args[0].size() != 1 || !Args[0][0].bIdentifier || Args[0][0].Text[0] != 'F')
		{
			Fail(Macro, "a delegate type name starts with F");
		}
		Delegate.Name = Args[0][0].Text;
		for (size_t Index = 1; Index < Args.size(); Index += 2)
		{
			FPropertyDecl Parameter;
			Parameter.Line = Macro.Line;
			for (const FToken& Token : Args[Index])
			{
				Parameter.RawType.push_back(Token.Text);
			}
			if (Args[Index + 1].size() != 1 || !Args[Index + 1][0].bIdentifier)
			{
				Fail(Macro, "a delegate parameter needs a name");
			}
			Parameter.Name = Args[Index + 1][0].Text;
			Delegate.Parameters.push_back(std::move(Parameter));
		}
		// The semicolon after the macro is optional. AtEnd is tested first because Peek throws
		// when the macro is the last thing in the file.
		if (!AtEnd() && Peek().Text == ";")
		{
			Next();
		}
		Header.Delegates.push_back(std::move(Delegate));
	}

	/** Reads a class or struct body up to its closing "};". */
	void ParseBody(const std::string& TypeName, bool bIsClass, int& OutGeneratedBodyLine,
	               std::vector<FPropertyDecl>* OutProperties, std::vector<FFunctionDecl>* OutFunctions,
	               bool* bOutObjectInitializerConstructor)
	{
		// Matches the C++ defaults: private in a class, public in a struct. Each member read later
		// gets the access in force at that point.
		EAccess Access = bIsClass ? EAccess::Private : EAccess::Public;
		while (true)
		{
			const FToken& Token = Peek();
			if (Token.Text == "}")
			{
				Next();
				Expect(";");
				return;
			}
			// Looking one token ahead for ":" tells a label from other uses of the word; both
			// tokens are then consumed.
			if ((Token.Text == "public" || Token.Text == "protected" || Token.Text == "private") && Peek(1).Text == ":")
			{
				Access = Token.Text == "public" ? EAccess::Public
				                                : (Token.Text == "protected" ? EAccess::Protected : EAccess::Private);
				Next();
				Next();
				continue;
			}
			if (Token.Text == "GENERATED_BODY" || Token.Text == "GENERATED_UCLASS_BODY" ||
			    Token.Text == "GENERATED_USTRUCT_BODY")
			{
				Next();
				ReadParenGroup();
				if (LastCloseLine != Token.Line)
				{
					Fail(Token, "GENERATED_BODY() must stand on one line");
				}
				if (OutGeneratedBodyLine)
				{
					// The out parameter doubles as the "already seen" flag, so the caller must
					// pass it in as 0.
					Fail(Token, "a second GENERATED_BODY() in " + TypeName);
				}
				OutGeneratedBodyLine = Token.Line;
				// The generated body of a class leaves the access private, as a class body begins.
				Access = bIsClass ? EAccess::Private : EAccess::Public;
				continue;
			}
			if (Token.Text == "UPROPERTY")
			{
				Next();
				FPropertyDecl Property;
				Property.Line = Token.Line;
				Property.Specifiers = ReadSpecifiers();
				Property.Access = Access;
				ParseMemberVariable(Property);
				// UPROPERTY always needs a list to go into, so OutProperties must not be null,
				// unlike OutFunctions.
				OutProperties->push_back(std::move(Property));
				continue;
			}
			if (Token.Text == "UFUNCTION")
			{
				if (!OutFunctions)
				{
					Fail(Token, "UFUNCTION in a struct");
				}
				Next();
				FFunctionDecl Function;
				Function.Line = Token.Line;
				Function.Specifiers = ReadSpecifiers();
				Function.Access = Access;
				ParseMemberFunction(Function);
				OutFunctions->push_back(std::move(Function));
				continue;
			}
			if (Token.Text == "UCLASS" || Token.Text == "USTRUCT" || Token.Text == "UENUM" ||
			    Token.Text.rfind("DECLARE_DYNAMIC_", 0) == 0)
			{
				Fail(Token, Token.Text + " inside " + TypeName + " is not supported");
			}
			// Reached by any member without a reflection macro. It consumes at least one token, so
			// the loop always makes progress.
			SkipMember(TypeName, bOutObjectInitializerConstructor);
		}
	}

	/** Skips one plain member: up to ';' at depth 0, or a function body. */
	void SkipMember(const std::string& TypeName, bool* bOutObjectInitializerConstructor)
	{
		// Holds at most the first five tokens of the member, enough to recognise the constructor
		// taking an FObjectInitializer.
		std::vector<std::string> Seen;
		int Depth = 0;
		while (true)
		{
			const FToken& Token = Next();
			if (Token.Text == "UPROPERTY" || Token.Text == "UFUNCTION")
			{
				// Stops a reflected member from being swallowed when the plain member before it
				// has no terminator or a macro line lacks its semicolon.
				Fail(Token, Token.Text + " must start a member declaration");
			}
			// The member's first tokens, at any depth: [explicit] TypeName ( const FObjectInitializer & ...
			if (Seen.size() < 5 && !(Seen.empty() && Token.Text == "explicit"))
			{
				Seen.push_back(Token.Text);
				if (Seen.size() == 5 && Seen[0] == TypeName && Seen[1] == "(" && Seen[2] == "const" &&
				    Seen[3] == "FObjectInitializer" && Seen[4] == "&")
				{
					*bOutObjectInitializerConstructor = true;
				}
			}
			if (Token.Text == "(" || Token.Text == "[")
			{
				++Depth;
			}
			else if (Token.Text == ")" || Token.Text == "]")
			{
				--Depth;
			}
			else if (Token.Text == "{" && Depth == 0)
			{
				// Only a brace outside parentheses and square brackets opens a body, so a default
				// argument such as "X = {}" does not end the member early. The optional semicolon
				// afterwards covers nested types and braced initialisers.
				SkipBalancedBraces();
				if (!AtEnd() && Peek().Text == ";")
				{
					Next();
				}
				return;
			}
			else if (Token.Text == ";" && Depth == 0)
			{
				return;
			}
		}
	}

	void SkipBalancedBraces()
	{
		// Starts at 1 because the caller has already consumed the opening brace.
		int Depth = 1;
		while (Depth > 0)
		{
			const FToken& Token = Next();
			if (Token.Text == "{")
			{
				++Depth;
			}
			else if (Token.Text == "}")
			{
				--Depth;
			}
		}
	}

	// Collects tokens up to ";" or an initialiser, then takes the last one as the name and the
	// rest as the type: "TObjectPtr<UWorld> World = nullptr;" gives World and the four tokens
	// before it. A bit-field ends in a number, not an identifier, and is rejected.
	void ParseMemberVariable(FPropertyDecl& Property)
	{
		std::vector<FToken> Declaration;
		while (true)
		{
			const FToken& Token = Next();
			if (Token.Text == ";")
			{
				break;
			}
			if (Token.Text == "=" || Token.Text == "{")
			{
				// An initialiser: skip it.
				int Depth = Token.Text == "{" ? 1 : 0;
				while (true)
				{
					const FToken& Init = Next();
					if (Init.Text == "{" || Init.Text == "(")
					{
						++Depth;
					}
					else if (Init.Text == "}" || Init.Text == ")")
					{
						--Depth;
					}
					else if (Init.Text == ";" && Depth <= 0)
					{
						// A semicolon ends the initialiser only outside braces and parentheses, so
						// one inside a lambda body does not cut it short.
						break;
					}
				}
				break;
			}
			if (Token.Text == "[" || Token.Text == "(")
			{
				Fail(Token, "reflected arrays and function pointers are not supported");
			}
			Declaration.push_back(Token);
		}
		if (Declaration.size() < 2 || !Declaration.back().bIdentifier)
		{
			Fail(Peek(), "expected a property type and name");
		}
		Property.Name = Declaration.back().Text;
		Declaration.pop_back();
		for (const FToken& Token : Declaration)
		{
			if (Token.Text == "static" || Token.Text == "mutable")
			{
				Fail(Token, "a reflected property cannot be " + Token.Text);
			}
			Property.RawType.push_back(Token.Text);
		}
	}

	void ParseMemberFunction(FFunctionDecl& Function)
	{
		std::vector<FToken> Head;
		// Everything before the first "(" is return type and name. Storage and inline keywords are
		// filtered out so that they do not end up in the return type.
		while (Peek().Text != "(")
		{
			const FToken& Token = Next();
			if (Token.Text == ";" || Token.Text == "{")
			{
				Fail(Token, "expected a function declaration after UFUNCTION");
			}
			if (Token.Text == "static")
			{
				Function.bStatic = true;
			}
			else if (Token.Text == "virtual")
			{
				Function.bVirtual = true;
			}
			else if (Token.Text != "FORCEINLINE" && Token.Text != "inline")
			{
				Head.push_back(Token);
			}
		}
		if (Head.size() < 2 || !Head.back().bIdentifier)
		{
			Fail(Peek(), "expected a return type and a function name");
		}
		Function.Name = Head.back().Text;
		Head.pop_back();
		for (const FToken& Token : Head)
		{
			Function.RawReturnType.push_back(Token.Text);
		}
		// Only a lone void means no return value; "void*" has two tokens and counts as one, to be
		// judged later by ResolveType.
		Function.bHasReturn = !(Head.size() == 1 && Head[0].Text == "void");
		// Saved before the group is consumed, as the line to use for an empty parameter, which has
		// no token of its own.
		const int ParamLine = Peek().Line;
		for (const std::vector<FToken>& Part : SplitTopLevel(ReadParenGroup()))
		{
			FPropertyDecl Parameter;
			Parameter.Line = Part.empty() ? ParamLine : Part[0].Line;
			std::vector<FToken> Declaration;
			for (const FToken& Token : Part)
			{
				if (Token.Text == "=")
				{
					Fail(Token, "default parameter values are not supported");
				}
				Declaration.push_back(Token);
			}
			if (Declaration.size() == 1 && Declaration[0].Text == "void")
			{
				// Treats the C-style "(void)" as an empty parameter list.
				continue;
			}
			if (Declaration.size() < 2 || !Declaration.back().bIdentifier)
			{
				Fail(Part.empty() ? Peek() : Part[0],
				     "every parameter of " + Function.Name + " needs a type and a name");
			}
			Parameter.Name = Declaration.back().Text;
			Declaration.pop_back();
			for (const FToken& Token : Declaration)
			{
				Parameter.RawType.push_back(Token.Text);
			}
			Function.Parameters.push_back(std::move(Parameter));
		}
		while (true)
		{
			const FToken& Token = Next();
			if (Token.Text == "const")
			{
				Function.bConst = true;
			}
			else if (Token.Text == "override" || Token.Text == "final")
			{
				continue;
			}
			else if (Token.Text == ";")
			{
				return;
			}
			else if (Token.Text == "{")
			{
				// An inline body is skipped without reading it. A stray ";" behind it is consumed
				// by SkipMember on the next round of ParseBody.
				SkipBalancedBraces();
				return;
			}
			else
			{
				Fail(Token, "unexpected '" + Token.Text + "' after the parameters of " + Function.Name);
			}
		}
	}

	FHeader& Header;
	std::vector<FToken> Tokens;
	size_t Position = 0;
	/** Line of the ')' that closed the last parenthesised group. */
	int LastCloseLine = 0;
};

// Classifies a type by the number and shape of its tokens after const, "&" and "class" are
// stripped. An empty list or any other shape throws, so a returned FTypeInfo always has a
// supported Kind.
FTypeInfo ResolveType(const std::vector<std::string>& RawType, const FTypeTable& Types, const std::string& Path,
                      int Line)
{
	std::vector<std::string> Tokens = RawType;
	FTypeInfo Info;
	if (!Tokens.empty() && Tokens.front() == "const")
	{
		// A leading const is recorded whatever it qualifies: "const UWorld*" gives CppType
		// "UWorld*" with bConst set.
		Info.bConst = true;
		Tokens.erase(Tokens.begin());
	}
	if (!Tokens.empty() && Tokens.back() == "&")
	{
		Info.bReference = true;
		Tokens.pop_back();
	}
	// Drops the keyword of an inline forward declaration, as in "class UWorld* World". It has to
	// follow the const step, because const comes first in "const class UWorld*".
	if (!Tokens.empty() && Tokens.front() == "class")
	{
		Tokens.erase(Tokens.begin());
	}
	std::string Joined;
	for (const std::string& Token : Tokens)
	{
		Joined += Token;
	}
	auto Unsupported = [&]() -> FParseError
	{
		return FParseError(Path, Line, "unsupported reflected type '" + Joined + "'");
	};
	if (Tokens.size() == 1)
	{
		const std::string& Name = Tokens[0];
		Info.CppType = Name;
		if (Name == "FString")
		{
			Info.Kind = EPropertyKind::Str;
		}
		else if (Name == "bool")
		{
			Info.Kind = EPropertyKind::Bool;
		}
		else if (Name == "int32")
		{
			Info.Kind = EPropertyKind::Int;
		}
		else if (Name == "uint8")
		{
			Info.Kind = EPropertyKind::Byte;
		}
		else if (Types.IsEnum(Name))
		{
			Info.Kind = EPropertyKind::Enum;
			Info.InnerType = Name;
		}
		else if (Types.IsDelegate(Name))
		{
			Info.Kind = EPropertyKind::MulticastDelegate;
			Info.InnerType = Name;
		}
		else if (Name.size() > 1 && Name[0] == 'F')
		{
			// Must come after the delegate lookup: delegate names start with F too and would
			// otherwise be classed as structs. Any unknown F name is accepted as a struct without
			// checking that it exists.
			Info.Kind = EPropertyKind::Struct;
			Info.InnerType = Name;
		}
		else
		{
			throw Unsupported();
		}
		return Info;
	}
	if (Tokens.size() == 2 && Tokens[1] == "*" && Tokens[0].size() > 1 && (Tokens[0][0] == 'U' || Tokens[0][0] == 'A'))
	{
		Info.Kind = EPropertyKind::Object;
		Info.InnerType = Tokens[0];
		Info.CppType = Tokens[0] + "*";
		return Info;
	}
	if (Tokens.size() == 4 && Tokens[1] == "<" && Tokens[3] == ">" &&
	    (Tokens[0] == "TSubclassOf" || Tokens[0] == "TObjectPtr"))
	{
		// Both templates share the token shape Name < Inner >. TObjectPtr<UWorld> has the same
		// Kind and InnerType as UWorld*, and only CppType keeps the difference.
		Info.Kind = Tokens[0] == "TSubclassOf" ? EPropertyKind::Class : EPropertyKind::Object;
		Info.InnerType = Tokens[2];
		Info.CppType = Tokens[0] + "<" + Tokens[2] + ">";
		return Info;
	}
	throw Unsupported();
}
} // namespace

std::string FHeader::BaseName() const
{
	// Looks for "/" only, so paths must use forward slashes. Only the last extension is removed.
	const size_t Slash = Path.find_last_of('/');
	std::string File = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
	const size_t Dot = File.find_last_of('.');
	return Dot == std::string::npos ? File : File.substr(0, Dot);
}

std::string FHeader::FileId() const
{
	std::string Id = "FID_";
	for (char Ch : RelativePath)
	{
		// Each character that cannot stand in an identifier becomes "_": webservice/HTTPHelper.h
		// gives FID_webservice_HTTPHelper_h.
		Id.push_back(IsIdentChar(Ch) ? Ch : '_');
	}
	return Id;
}

bool FTypeTable::IsEnum(const std::string& Name) const
{
	return std::find(EnumNames.begin(), EnumNames.end(), Name) != EnumNames.end();
}

std::string FTypeTable::EnumUnderlyingType(const std::string& Name) const
{
	const auto It = std::find(EnumNames.begin(), EnumNames.end(), Name);
	// The name and type lists are parallel and must be filled together, since the position in one
	// indexes the other. Unknown names get uint8, the only underlying type ParseEnum accepts.
	return It == EnumNames.end() ? "uint8" : EnumUnderlyingTypes[static_cast<size_t>(It - EnumNames.begin())];
}

bool FTypeTable::IsDelegate(const std::string& Name) const
{
	return std::find(DelegateNames.begin(), DelegateNames.end(), Name) != DelegateNames.end();
}

std::string FTypeTable::DelegateModule(const std::string& Name) const
{
	const auto It = std::find(DelegateNames.begin(), DelegateNames.end(), Name);
	// Uses the same parallel indexing as the enum lookup; an unknown delegate gives an empty
	// string.
	return It == DelegateNames.end() ? std::string() : DelegateModules[static_cast<size_t>(It - DelegateNames.begin())];
}

FHeader ParseHeader(const std::string& Path, const std::string& RelativePath, const std::string& Text)
{
	FHeader Header;
	// Has to be set before BaseName is called below, because the expected name of the generated
	// header is derived from Path.
	Header.Path = Path;
	Header.RelativePath = RelativePath;
	Header.Text = Text;
	std::vector<FToken> Tokens =
	    Tokenize(Path, Text, Header.bIncludesGeneratedHeader, Header.BaseName() + ".generated.h");
	FParser Parser(Header, std::move(Tokens));
	Parser.Parse();
	const bool bHasReflection =
	    !Header.Classes.empty() || !Header.Structs.empty() || !Header.Enums.empty() || !Header.Delegates.empty();
	// Checked only after parsing, when it is known whether anything was reflected. A plain header
	// needs no generated include and returns with empty lists.
	if (bHasReflection && !Header.bIncludesGeneratedHeader)
	{
		throw FParseError(Path, 1,
		                  "a header with reflected types must include \"" + Header.BaseName() + ".generated.h\"");
	}
	return Header;
}

void ResolveTypes(FHeader& Header, const FTypeTable& Types)
{
	auto ResolveProperty = [&](FPropertyDecl& Property)
	{
		// Reads RawType without changing it, so the declared tokens remain available after
		// resolution.
		Property.Type = ResolveType(Property.RawType, Types, Header.Path, Property.Line);
		if (Property.Type.Kind == EPropertyKind::MulticastDelegate)
		{
			Property.DelegateModule = Types.DelegateModule(Property.Type.InnerType);
		}
	};
	for (FClassDecl& Class : Header.Classes)
	{
		for (FPropertyDecl& Property : Class.Properties)
		{
			ResolveProperty(Property);
			if (Property.Type.bReference || Property.Type.bConst)
			{
				throw FParseError(Header.Path, Property.Line, "a reflected property cannot be const or a reference");
			}
		}
		for (FFunctionDecl& Function : Class.Functions)
		{
			for (FPropertyDecl& Parameter : Function.Parameters)
			{
				ResolveProperty(Parameter);
				if (Parameter.Type.Kind == EPropertyKind::MulticastDelegate)
				{
					// ResolveType accepts delegates anywhere, so the limits that depend on where a
					// type is used are enforced in this function.
					throw FParseError(Header.Path, Parameter.Line, "delegate parameters are not supported");
				}
				// A const reference is only another way to pass an input and is allowed; a
				// non-const one would carry a value back to the caller.
				if (Parameter.Type.bReference && !Parameter.Type.bConst)
				{
					throw FParseError(Header.Path, Parameter.Line,
					                  "output parameters (non-const references) are not supported");
				}
			}
			// Without a return value ReturnType keeps its default, whose Kind is Str, so readers
			// must test bHasReturn before using it.
			if (Function.bHasReturn)
			{
				Function.ReturnType = ResolveType(Function.RawReturnType, Types, Header.Path, Function.Line);
				if (Function.ReturnType.bReference)
				{
					throw FParseError(Header.Path, Function.Line, "functions cannot return references");
				}
			}
		}
	}
	for (FStructDecl& Struct : Header.Structs)
	{
		for (FPropertyDecl& Property : Struct.Properties)
		{
			ResolveProperty(Property);
			if (Property.Type.Kind == EPropertyKind::MulticastDelegate)
			{
				throw FParseError(Header.Path, Property.Line, "delegate members of structs are not supported");
			}
		}
	}
	for (FDelegateDecl& Delegate : Header.Delegates)
	{
		for (FPropertyDecl& Parameter : Delegate.Parameters)
		{
			ResolveProperty(Parameter);
			if (Parameter.Type.bReference)
			{
				throw FParseError(Header.Path, Parameter.Line, "delegate parameters are passed by value");
			}
		}
	}
}
} // namespace HeaderTool
