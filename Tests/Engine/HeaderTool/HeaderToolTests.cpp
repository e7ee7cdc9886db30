// The header tool as the build runs it: on headers it can read it writes the glue, on anything
// else it stops with "file:line: message".

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// ExitCode stays -1 when the tool could not be started or did not exit by itself, which matches
// neither the 0 nor the 1 that the tests expect.
struct FRunResult
{
	int ExitCode = -1;
	std::string Output;
};

// Runs the real tool as a child process. Run writes one header into the test's own directory,
// starts the tool on it and returns the exit code with the printed text; generated files land in
// Out below Root.
class HeaderTool : public testing::Test
{
protected:
	void SetUp() override
	{
		// The process id and the test name keep test processes that run side by side apart. The
		// name of a parameterised test contains a slash, so Root may be more than one level deep,
		// which create_directories copes with.
		Root = fs::temp_directory_path() / ("korvanthade-headertool-" + std::to_string(::getpid()) + "-" +
		                                    testing::UnitTest::GetInstance()->current_test_info()->name());
		// Clears what an earlier process with the same id may have left, so that a stale generated
		// file cannot satisfy a check.
		fs::remove_all(Root);
		fs::create_directories(Root / "Out");
	}
	void TearDown() override { fs::remove_all(Root); }

	FRunResult Run(const std::string& FileName, const std::string& Text)
	{
		const fs::path Header = Root / FileName;
		// The temporary stream is closed at the end of this statement, so the text is on disk
		// before the tool opens the file.
		std::ofstream(Header) << Text;
		// popen reads only standard output; the redirection at the end adds standard error, so
		// messages are caught on either stream.
		const std::string Command = std::string(KORVANTHADE_HEADER_TOOL) + " --module Probe --api PROBE_API --root " +
		                            Root.string() + " --output " + (Root / "Out").string() + " " + Header.string() +
		                            " 2>&1";
		FRunResult Result;
		FILE* Pipe = ::popen(Command.c_str(), "r");
		std::array<char, 512> Buffer{};
		// A line longer than 511 characters arrives in several pieces, which the appending joins
		// again. A null Pipe skips the loop.
		while (Pipe && std::fgets(Buffer.data(), Buffer.size(), Pipe))
		{
			Result.Output += Buffer.data();
		}
		const int Status = Pipe ? ::pclose(Pipe) : -1;
		// pclose returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
		// after a normal exit. A tool ended by a signal gives -1.
		Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
		return Result;
	}

	fs::path Root;
};

// The sample has an enum with an explicit value, a struct and a class that uses both. Its private
// part carries no macros, so the tool also has to get past a plain member and an inline body with
// nested braces.
TEST_F(HeaderTool, WritesTheGlueForAHeaderItCanRead)
{
	const FRunResult Result = Run("Probe.h", R"(#pragma once
#include "Probe.generated.h"

UENUM(BlueprintType)
enum class EProbe : uint8
{
	First UMETA(DisplayName = "First"),
	Second = 4,
};

USTRUCT(BlueprintType)
struct FProbeRecord
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Probe")
	FString Text = TEXT("");
};

UCLASS(config=game)
class PROBE_API UProbe : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	EProbe Kind;

	UFUNCTION(BlueprintCallable)
	void Take(FString Text, int32 Count, FProbeRecord Record);

	UFUNCTION(BlueprintImplementableEvent)
	void Happened();

private:
	int32 NotReflected = 0;
	void Helper() { if (NotReflected) { NotReflected = 1; } }
};
)");
	EXPECT_EQ(Result.ExitCode, 0) << Result.Output;
	EXPECT_TRUE(fs::exists(Root / "Out/Probe.generated.h"));
	EXPECT_TRUE(fs::exists(Root / "Out/Probe.gen.cpp"));
	EXPECT_TRUE(fs::exists(Root / "Out/Probe.init.gen.h"));
}

TEST_F(HeaderTool, ConstructsAClassThroughItsObjectInitializerConstructorWhenItHasOne)
{
	const struct
	{
		const char* Name;
		const char* Constructor;
		const char* Expected;
	} Cases[] = {
	    {"Initializer", "UProbe(const FObjectInitializer& ObjectInitializer);",
	     "DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UProbe)"},
	    {"ExplicitInitializer", "explicit UProbe(const FObjectInitializer& ObjectInitializer);",
	     "DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(UProbe)"},
	    {"Default", "UProbe();", "DEFINE_DEFAULT_CONSTRUCTOR_CALL(UProbe)"},
	    {"None", "", "DEFINE_DEFAULT_CONSTRUCTOR_CALL(UProbe)"},
	};
	for (const auto& Case : Cases)
	{
		// The cases share one Root, so each run overwrites the header and the glue of the one
		// before.
		const FRunResult Result = Run("Probe.h", std::string("#pragma once\n#include \"Probe.generated.h\"\n"
		                                                     "UCLASS()\nclass UProbe : public UObject\n{\n"
		                                                     "\tGENERATED_BODY()\npublic:\n\t") +
		                                             Case.Constructor + "\n};\n");
		// Stops at a failed run, because the file read next could otherwise still be the previous
		// case's output.
		ASSERT_EQ(Result.ExitCode, 0) << Case.Name << ": " << Result.Output;
		std::ifstream Generated(Root / "Out/Probe.generated.h");
		// The extra parentheses around the first iterator keep this from being parsed as a
		// function declaration.
		const std::string Text((std::istreambuf_iterator<char>(Generated)), std::istreambuf_iterator<char>());
		EXPECT_NE(Text.find(Case.Expected), std::string::npos) << Case.Name;
	}
}

// A header the tool must refuse. Expected starts with the line number, and Text includes its own
// line breaks, so adding a line to Text moves the number.
struct FBadHeader
{
	const char* Name;
	const char* Text;
	const char* Expected;
	// Found by GoogleTest when it prints a parameter, so reports show the case name and not the
	// raw struct.
	friend void PrintTo(const FBadHeader& Case, std::ostream* Out) { *Out << Case.Name; }
};

// HeaderTool is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HeaderToolErrors : public HeaderTool, public testing::WithParamInterface<FBadHeader>
{
};

TEST_P(HeaderToolErrors, StopsWithFileLineAndMessage)
{
	const FBadHeader& Case = GetParam();
	const FRunResult Result = Run("Bad.h", Case.Text);
	EXPECT_EQ(Result.ExitCode, 1) << Result.Output;
	// For UnterminatedComment this looks for the path of Bad.h followed by ":3: unterminated
	// comment". It is a substring search, so Expected may stop before the message ends.
	EXPECT_NE(Result.Output.find((Root / "Bad.h").string() + ":" + Case.Expected), std::string::npos) << Result.Output;
}

#define BAD_PREAMBLE "#pragma once\n#include \"Bad.generated.h\"\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderToolErrors,
    testing::Values(
        FBadHeader{"PropertyOutsideAType", BAD_PREAMBLE "UPROPERTY()\nint32 Loose;\n", "3: UPROPERTY outside a UCLASS"},
        FBadHeader{"MissingGeneratedBody", BAD_PREAMBLE "UCLASS()\nclass UBad : public UObject\n{\n};\n",
                   "3: class UBad has no GENERATED_BODY()"},
        FBadHeader{
            "UnknownPropertySpecifier",
            BAD_PREAMBLE
            "UCLASS()\nclass UBad : public UObject\n{\n\tGENERATED_BODY()\n\tUPROPERTY(Sparkly)\n\tint32 A;\n};\n",
            "7: unknown property specifier 'Sparkly'"},
        FBadHeader{
            "UnsupportedType",
            BAD_PREAMBLE
            "UCLASS()\nclass UBad : public UObject\n{\n\tGENERATED_BODY()\n\tUPROPERTY()\n\tTArray<int32> A;\n};\n",
            "7: unsupported reflected type 'TArray<int32>'"},
        FBadHeader{"GeneratedBodySplitOverLines",
                   BAD_PREAMBLE "UCLASS()\nclass UBad : public UObject\n{\n\tGENERATED_BODY(\n\t)\n};\n",
                   "6: GENERATED_BODY() must stand on one line"},
        FBadHeader{"NoGeneratedInclude", "#pragma once\nUSTRUCT()\nstruct FBad\n{\n\tGENERATED_BODY()\n};\n",
                   "1: a header with reflected types must include"},
        FBadHeader{"UnterminatedComment", BAD_PREAMBLE "/* never closed\nUCLASS()\n", "3: unterminated comment"},
        FBadHeader{"TwoBaseClasses",
                   BAD_PREAMBLE "UCLASS()\nclass UBad : public UObject, public IOther\n{\n\tGENERATED_BODY()\n};\n",
                   "4: reflected classes have exactly one base class"},
        FBadHeader{"OutputParameter",
                   BAD_PREAMBLE "UCLASS()\nclass UBad : public UObject\n{\n\tGENERATED_BODY()\n\tUFUNCTION()\n\tvoid "
                                "F(FString& Out);\n};\n",
                   "8: output parameters (non-const references) are not supported"},
        FBadHeader{"UnbalancedParentheses", BAD_PREAMBLE "UCLASS(Abstract\n", "3: unbalanced parentheses"},
        FBadHeader{"EndOfFileInsideAClass",
                   BAD_PREAMBLE "UCLASS()\nclass UBad : public UObject\n{\n\tGENERATED_BODY()\n",
                   "6: unexpected end of file"}),
    [](const testing::TestParamInfo<FBadHeader>& Info) { return std::string(Info.param.Name); });
} // namespace
