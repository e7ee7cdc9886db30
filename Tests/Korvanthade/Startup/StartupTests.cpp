// Start-up of the game module: what static initialisation hands the engine, and what the engine
// has made of it once it has started.

#include "CoreMinimal.h"
#include "EngineTestEnvironment.h"
#include "HAL/PlatformMisc.h"
#include "Korvanthade.init.gen.h"
#include "LaunchEngineLoop.h"
#include "Misc/StartupJournal.h"
#include "Modules/ModuleManager.h"
#include "Printers.h"
#include "ProjectDescriptor.h"
#include "UObject/CodeGen.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "webservice/HTTPHelper.h"
#include "webservice/WebServiceTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
/** The state that static initialisation left, captured in main before any test starts the engine. */
struct FStaticInitSnapshot
{
	TArray<FString> Journal;
	TArray<FString> PendingModules;
	FString TargetName;
	// The defaults of the flags and of the count are the opposite of what the tests expect, so a
	// snapshot that main never filled makes them fail.
	bool bModuleNameExisted = true;
	bool bEventNameExisted = false;
	bool bPackageExisted = true;
	int32 ObjectCount = -1;
};
// Written only by main and then read by the StaticInitialisation tests, which therefore give the
// same result whether or not another suite has started the engine before them.
FStaticInitSnapshot GSnapshot;

TArray<FString> ModuleJournal()
{
	// Only what this game module handed over: the engine's own modules register too.
	TArray<FString> Entries;
	for (const FString& Entry : GSnapshot.Journal)
	{
		// The spaces around the package name keep out packages whose names merely begin the same
		// way. The target name is matched by its prefix, so a second naming of any target would
		// show up as an extra entry, while the module entry must match in full.
		if (Entry.Contains(TEXT(" /Script/Korvanthade ")) || Entry.StartsWith(TEXT("SetTargetName")) ||
		    Entry == TEXT("RegisterStaticallyLinkedModule Korvanthade"))
		{
			Entries.Add(Entry);
		}
	}
	return Entries;
}

TEST(StaticInitialisation, QueuesTheModulesTypesThenNamesTheTargetThenRegistersTheModule)
{
	// The order is part of what is checked: the lists are compared place by place, so a moved
	// entry fails just as a missing or additional one does.
	const TArray<FString> Expected = {
	    TEXT("RegisterCompiledInInfo /Script/Korvanthade classes=[UGameInstanceWithLoadingScreen] structs=[] enums=[]"),
	    TEXT("RegisterCompiledInInfo /Script/Korvanthade classes=[UHTTPHelper] structs=[] enums=[]"),
	    TEXT("RegisterCompiledInInfo /Script/Korvanthade classes=[AKorvanthadeWorldSettings] structs=[] "
	         "enums=[ELevelDaytime]"),
	    TEXT("RegisterCompiledInInfo /Script/Korvanthade classes=[] "
	         "structs=[LoginRequest,PlayerOnlineProfile,GenericResponse,OnlineSavegame,OnlineSavegameResponse] "
	         "enums=[]"),
	    TEXT("SetTargetName Korvanthade"),
	    TEXT("RegisterStaticallyLinkedModule Korvanthade"),
	};
	const TArray<FString> Actual = ModuleJournal();
	// Stops on different lengths, since the loop reads Actual at every index of Expected.
	ASSERT_EQ(Actual.Num(), Expected.Num());
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_EQ(Actual[Index], Expected[Index]) << "step " << Index;
	}
}

TEST(StaticInitialisation, LeavesTheModulePendingAndCreatesNoReflectionObject)
{
	// These are answers from before start-up. Asking the engine itself here would give the later
	// state as soon as any suite had started it.
	EXPECT_TRUE(GSnapshot.PendingModules.Contains(FString(TEXT("Korvanthade"))));
	EXPECT_FALSE(GSnapshot.bModuleNameExisted) << "the module name stays text until the engine needs its table";
	EXPECT_TRUE(GSnapshot.bEventNameExisted) << "the name LevelLoaded is raised by is made at static initialisation";
	EXPECT_FALSE(GSnapshot.bPackageExisted);
	EXPECT_EQ(GSnapshot.ObjectCount, 0) << "no package, class, struct or enum object exists before start-up";
	EXPECT_EQ(GSnapshot.TargetName, FString(TEXT("Korvanthade")));
}

TEST(ProjectIdentity, IsDataOfTheModule)
{
	EXPECT_EQ(FString(GInternalProjectName), FString(TEXT("Korvanthade")));
	EXPECT_FALSE(GIsGameAgnosticExe);
	EXPECT_TRUE(FString(GForeignEngineDir).EndsWith(TEXT("/")));
	EXPECT_LT(FString(GInternalProjectName).Len(), 64);
}

class StartedEngine : public testing::Test
{
protected:
	// Runs once before the first test of the suite. The tests of this fixture therefore share one
	// engine, and what one of them registers is still there for the next.
	static void SetUpTestSuite() { FEngineTestEnvironment::EnsureStarted(); }
};

TEST_F(StartedEngine, PackageIsCompiledInAndHoldsTheFourSignaturesInOrder)
{
	UPackage* Package = FindPackage(TEXT("/Script/Korvanthade"));
	ASSERT_NE(Package, nullptr);
	// The constructing function must hand back the package that start-up made, not create a second
	// one under the same name.
	EXPECT_EQ(Korvanthade::ConstructScriptPackage(), Package);
	EXPECT_EQ(Korvanthade::ConstructScriptPackage(), Package) << "a second call returns the same object";
	// Compared for equality, so any flag besides this one also fails.
	EXPECT_EQ(Package->GetPackageFlags(), uint32(PKG_CompiledIn));

	const TArray<UObject*> Singletons = GetCompiledInTopLevelObjects(Package);
	const TArray<FString> Expected = {
	    TEXT("LoadScoreResponseSignature__DelegateSignature"),
	    TEXT("LoginResponseSignature__DelegateSignature"),
	    TEXT("LogouteResponseSignature__DelegateSignature"),
	    TEXT("SendScoreResponseSignature__DelegateSignature"),
	};
	// Stops on a different number, because the loop below indexes Singletons by the length of
	// Expected.
	ASSERT_EQ(Singletons.Num(), Expected.Num());
	TArray<UObject*> AllSignatures;
	// Collects the signature objects of every package, so a copy made outside this one is found as
	// well.
	GetObjectsOfClass(UDelegateFunction::StaticClass(), AllSignatures);
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_EQ(Singletons[Index]->GetName(), Expected[Index]);
		EXPECT_EQ(Singletons[Index]->GetOuter(), Package);
		// RemoveAll returns how many entries it removed, which makes it a count of the signatures
		// with this name: 0 means that it is missing, 2 that it was made twice. Only the local
		// list shrinks; the objects stay.
		const int32 Copies =
		    AllSignatures.RemoveAll([&](UObject* Object) { return Object->GetName() == Expected[Index]; });
		EXPECT_EQ(Copies, 1) << Utf8(Expected[Index]) << " exists once";
	}
}

TEST_F(StartedEngine, SignaturesTakeTheRecordThenTheFlag)
{
	// Login and logout answer with the generic record, sending and loading a score with the
	// savegame record.
	const std::pair<const TCHAR*, UScriptStruct*> Cases[] = {
	    {TEXT("LoginResponseSignature__DelegateSignature"), FGenericResponse::StaticStruct()},
	    {TEXT("LogouteResponseSignature__DelegateSignature"), FGenericResponse::StaticStruct()},
	    {TEXT("SendScoreResponseSignature__DelegateSignature"), FOnlineSavegameResponse::StaticStruct()},
	    {TEXT("LoadScoreResponseSignature__DelegateSignature"), FOnlineSavegameResponse::StaticStruct()},
	};
	for (const auto& [Name, Record] : Cases)
	{
		const UFunction* Signature = FindObject<UFunction>(FindPackage(TEXT("/Script/Korvanthade")), Name);
		// Stops here when the signature is missing, because every later check of this case goes
		// through the pointer.
		ASSERT_NE(Signature, nullptr) << Utf8(Name);
		EXPECT_TRUE(Signature->HasAllFunctionFlags(FUNC_MulticastDelegate | FUNC_Delegate | FUNC_Public));
		EXPECT_EQ(Signature->GetReturnProperty(), nullptr);
		const TArray<FProperty*>& Parameters = Signature->GetChildProperties();
		ASSERT_EQ(Parameters.Num(), 2);
		// CastField gives null for a property of another kind, so the check that follows also
		// proves that the first parameter is a struct.
		const FStructProperty* Response = CastField<FStructProperty>(Parameters[0]);
		ASSERT_NE(Response, nullptr);
		EXPECT_EQ(Response->GetName(), FString(TEXT("ResponseStruct")));
		// Compares addresses: the parameter must use the very descriptor that the record's
		// StaticStruct returns.
		EXPECT_EQ(Response->Struct, Record);
		EXPECT_EQ(Response->GetPropertyFlags(), CPF_Parm) << "by value: not const, not a reference, not an output";
		ASSERT_NE(CastField<FBoolProperty>(Parameters[1]), nullptr);
		EXPECT_EQ(Parameters[1]->GetName(), FString(TEXT("bSuccess")));
		EXPECT_EQ(Parameters[1]->GetPropertyFlags(), CPF_Parm);
		// The offsets show that the record also comes first in the memory of the parameters, not
		// just in the list of them.
		EXPECT_LT(Response->GetOffset_ForInternal(), Parameters[1]->GetOffset_ForInternal());
	}
}

struct FRecordShape
{
	// Holds the accessor instead of its result, so the test can call it twice and compare the two
	// objects.
	UScriptStruct* (*Struct)();
	const TCHAR* Name;
	TArray<FString> Fields;
	// True where Blueprints may write the fields; false means that each field must be marked
	// read-only.
	bool bWritable;
};

TEST_F(StartedEngine, RecordsHaveTheirFieldsInOrderWithTheirAccess)
{
	// Field names are given in their declared order and spelling, which differs between records:
	// "Id" stands next to "userID" in the savegame.
	const FRecordShape Shapes[] = {
	    {&FLoginRequest::StaticStruct, TEXT("LoginRequest"), {TEXT("Username"), TEXT("Password")}, true},
	    {&FPlayerOnlineProfile::StaticStruct,
	     TEXT("PlayerOnlineProfile"),
	     {TEXT("Id"), TEXT("Name"), TEXT("Cognome"), TEXT("Username"), TEXT("Email"), TEXT("IdDocente"),
	      TEXT("DocenteNome"), TEXT("DocenteCognome"), TEXT("DocenteScuola"), TEXT("DocenteTipologiaScuola"),
	      TEXT("DocenteIdTipologiaScuola"), TEXT("DocenteLocalitaIstitutoScolastico")},
	     false},
	    {&FGenericResponse::StaticStruct,
	     TEXT("GenericResponse"),
	     {TEXT("Result"), TEXT("Message"), TEXT("Content")},
	     false},
	    {&FOnlineSavegame::StaticStruct,
	     TEXT("OnlineSavegame"),
	     {TEXT("Id"), TEXT("userID"), TEXT("currentLevel"), TEXT("lastLevel"), TEXT("totalScore"),
	      TEXT("selectedCharacters")},
	     false},
	    {&FOnlineSavegameResponse::StaticStruct,
	     TEXT("OnlineSavegameResponse"),
	     {TEXT("Result"), TEXT("Message"), TEXT("Content")},
	     false},
	};
	for (const FRecordShape& Shape : Shapes)
	{
		UScriptStruct* Struct = Shape.Struct();
		ASSERT_NE(Struct, nullptr);
		EXPECT_EQ(Shape.Struct(), Struct) << "the accessor returns the same object every time";
		EXPECT_EQ(Struct->GetName(), FString(Shape.Name));
		EXPECT_EQ(Struct->GetOuter(), FindPackage(TEXT("/Script/Korvanthade")));
		EXPECT_EQ(Struct->StructFlags, STRUCT_Native) << "no further struct flags";
		EXPECT_NE(Struct->GetCppStructOps(), nullptr) << Utf8(Shape.Name) << " registered its value operations";
		const TArray<FProperty*>& Fields = Struct->GetChildProperties();
		// Stops on a different number of fields, since the loop reads the expected name at each
		// index.
		ASSERT_EQ(Fields.Num(), Shape.Fields.Num()) << Utf8(Shape.Name);
		for (int32 Index = 0; Index < Fields.Num(); ++Index)
		{
			const FProperty* Field = Fields[Index];
			EXPECT_EQ(Field->GetName(), Shape.Fields[Index]) << Utf8(Shape.Name);
			EXPECT_TRUE(Field->HasAllPropertyFlags(CPF_BlueprintVisible | CPF_NativeAccessSpecifierPublic));
			// The two sides are opposites: for LoginRequest the read-only flag must be absent, and
			// for the other records it must be present on every field.
			EXPECT_EQ(Field->HasAnyPropertyFlags(CPF_BlueprintReadOnly), !Shape.bWritable) << Utf8(Field->GetName());
			EXPECT_FALSE(Field->HasAnyPropertyFlags(CPF_Edit | CPF_Transient | CPF_Config | CPF_SaveGame));
			const bool bIsContent = Field->GetName() == TEXT("Content");
			// Demands a string property for every field not named Content and something else for
			// Content. A record without such a field, like LoginRequest, must consist of strings
			// alone.
			EXPECT_EQ(CastField<FStrProperty>(Field) != nullptr, !bIsContent);
		}
	}
	// Content is known only as "not a string" so far. This pins the record nested in it, by the
	// address of its descriptor.
	EXPECT_EQ(CastField<FStructProperty>(FGenericResponse::StaticStruct()->FindPropertyByName(TEXT("Content")))->Struct,
	          FPlayerOnlineProfile::StaticStruct());
	EXPECT_EQ(CastField<FStructProperty>(FOnlineSavegameResponse::StaticStruct()->FindPropertyByName(TEXT("Content")))
	              ->Struct,
	          FOnlineSavegame::StaticStruct());
}

TEST_F(StartedEngine, ModuleIsLoadedOnceAndAnswersAsAGameModule)
{
	// Start-up has loaded what was waiting, so the queue in which the snapshot still saw this
	// module is empty, and the name that did not exist then now does.
	EXPECT_TRUE(FModuleManager::Get().GetPendingStaticallyLinkedModuleNames().IsEmpty());
	EXPECT_TRUE(FName::Exists(TEXT("Korvanthade")));
	IModuleInterface* First = FModuleManager::Get().LoadModule(TEXT("Korvanthade"));
	// Engine names compare without regard to case, so the lower-case spelling must find the module
	// that is already loaded instead of looking for another.
	IModuleInterface* Second = FModuleManager::Get().LoadModule(TEXT("korvanthade"));
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First, Second) << "loading twice yields the same object";
	EXPECT_TRUE(First->IsGameModule());
	EXPECT_TRUE(First->SupportsDynamicReloading());
	EXPECT_TRUE(First->SupportsAutomaticShutdown());
	// Calls the hooks directly, in the order of a module's life. No unloading takes place, so the
	// manager must still return the same object afterwards.
	First->StartupModule();
	First->PostLoadCallback();
	First->PreUnloadCallback();
	First->ShutdownModule();
	EXPECT_EQ(FModuleManager::Get().LoadModule(TEXT("Korvanthade")), First) << "the hooks change nothing";

	TArray<FName> Found;
	// The star matches any ending. Only the presence of the module is checked, so others with the
	// same beginning do not disturb the test.
	FModuleManager::Get().FindModules(TEXT("Korv*"), Found);
	EXPECT_TRUE(Found.Contains(FName(TEXT("Korvanthade"))));
}

TEST_F(StartedEngine, LoadingFailsForAnUnknownNameAndForAFactoryThatYieldsNothing)
{
	// Starts as Success, so the FileNotFound expected below can only have been written by the
	// call.
	EModuleLoadResult Result = EModuleLoadResult::Success;
	EXPECT_EQ(FModuleManager::Get().LoadModuleWithFailureReason(TEXT("NoSuchModule"), Result), nullptr);
	EXPECT_EQ(Result, EModuleLoadResult::FileNotFound);

	// Here the name is known but its factory returns null, so the reason must be
	// FailedToInitialize and not FileNotFound.
	FModuleManager::Get().RegisterStaticallyLinkedModule(
	    FLazyName(TEXT("NullFactoryModule")),
	    FInitializeStaticallyLinkedModule::CreateLambda([]() -> IModuleInterface* { return nullptr; }));
	EXPECT_EQ(FModuleManager::Get().LoadModuleWithFailureReason(TEXT("NullFactoryModule"), Result), nullptr);
	EXPECT_EQ(Result, EModuleLoadResult::FailedToInitialize);
	// A failed start must not leave the name behind as a loaded module.
	EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(TEXT("NullFactoryModule")));
}

struct FNameCheckCase
{
	const char* Name;
	const TCHAR* ProjectName;
	const TCHAR* CommandLine;
	bool bAccepted;
};

TEST(ProjectChecks, ProjectNameTable)
{
	// A project file on the command line must belong to the game: with Korvanthade as the name,
	// Other.uproject is refused. "-Other.uproject" starts with a dash, counts as a switch and is
	// accepted. The name itself may be neither empty nor "None".
	const FNameCheckCase Cases[] = {
	    {"Plain", TEXT("Korvanthade"), TEXT(""), true},
	    {"MatchingProjectFile", TEXT("Korvanthade"), TEXT("/games/Korvanthade/Korvanthade.uproject -log"), true},
	    {"ProjectFileOfAnotherGame", TEXT("Korvanthade"), TEXT("/games/Other/Other.uproject"), false},
	    {"Empty", TEXT(""), TEXT(""), false},
	    {"None", TEXT("None"), TEXT(""), false},
	    {"SwitchIsNoProjectFile", TEXT("Korvanthade"), TEXT("-Other.uproject"), true},
	};
	for (const FNameCheckCase& Case : Cases)
	{
		const FString Error = FProjectChecks::ValidateProjectName(Case.ProjectName, Case.CommandLine);
		// An empty text means that the name was accepted; otherwise it holds the reason.
		EXPECT_EQ(Error.IsEmpty(), Case.bAccepted) << Case.Name << ": " << Utf8(Error);
	}
}

TEST(ProjectChecks, EngineDirectoryFallsBackOnlyToADirectoryWithBinaries)
{
	namespace fs = std::filesystem;
	// The process id keeps test runs at the same time apart, and the removal clears what an
	// earlier process with the same id may have left.
	const fs::path Root = fs::temp_directory_path() / ("korvanthade-enginedir-" + std::to_string(::getpid()));
	fs::remove_all(Root);
	const fs::path Exe = Root / "Game/Binaries/Linux";
	fs::create_directories(Exe);
	fs::create_directories(Root / "Installed/Engine/Binaries");
	// Three steps up from Game/Binaries/Linux lead to Root, so "../../../Installed/Engine/" is the
	// directory made above and "../../../Engine/" would be an engine beside the game. The final
	// slash lets the relative part be appended directly.
	const FString BaseDir = UTF8ToFString(Exe.string().data(), Exe.string().size()) + TEXT("/");

	EXPECT_TRUE(FProjectChecks::ResolveEngineDir(BaseDir, TEXT("../../../Installed/Engine/"))
	                .EndsWith(TEXT("Installed/Engine/")))
	    << "no engine beside the game: the fallback has binaries";
	// With neither an engine beside the game nor a fallback that exists, the answer is an empty
	// path.
	EXPECT_TRUE(FProjectChecks::ResolveEngineDir(BaseDir, TEXT("../../../Missing/")).IsEmpty());

	// Made only now, because this directory takes precedence and would have hidden the fallback in
	// the checks above.
	fs::create_directories(Root / "Engine/Binaries");
	EXPECT_EQ(FProjectChecks::ResolveEngineDir(BaseDir, TEXT("../../../Installed/Engine/")),
	          BaseDir + TEXT("../../../Engine/"))
	    << "the engine beside the game wins";
	fs::remove_all(Root);
}

TEST(ProjectDescriptor, ReadsTheModulesOrSaysWhatIsWrong)
{
	FProjectDescriptor Descriptor;
	FString Error;
	ASSERT_TRUE(FProjectDescriptor::Parse(
	    TEXT("{\"FileVersion\": 3, \"Modules\": [{\"Name\": \"Korvanthade\", \"Type\": \"Runtime\", "
	         "\"LoadingPhase\": \"Default\"}]}"),
	    Descriptor, Error))
	    << Utf8(Error);
	ASSERT_EQ(Descriptor.Modules.Num(), 1);
	EXPECT_EQ(Descriptor.Modules[0].Name, FString(TEXT("Korvanthade")));
	EXPECT_EQ(Descriptor.Modules[0].Type, FString(TEXT("Runtime")));
	EXPECT_EQ(Descriptor.Modules[0].LoadingPhase, FString(TEXT("Default")));

	// Module numbers in the messages count from 1, so the first entry of the list is "module 1".
	// An entry that is a plain string instead of an object is reported as having no name.
	const std::pair<const TCHAR*, const TCHAR*> Broken[] = {
	    {TEXT("not json"), TEXT("it is not a JSON object")},
	    {TEXT("[1, 2]"), TEXT("it is not a JSON object")},
	    {TEXT("{\"Modules\": 3}"), TEXT("\"Modules\" is not a list")},
	    {TEXT("{\"Modules\": [{\"Type\": \"Runtime\"}]}"), TEXT("module 1 has no name")},
	    {TEXT("{\"Modules\": [\"Korvanthade\"]}"), TEXT("module 1 has no name")},
	};
	for (const auto& [Text, Expected] : Broken)
	{
		// The Descriptor filled by the good read is passed in each time, so the check after the
		// loop covers all of these failures.
		EXPECT_FALSE(FProjectDescriptor::Parse(Text, Descriptor, Error)) << Utf8(Text);
		EXPECT_EQ(Error, FString(Expected)) << Utf8(Text);
	}
	EXPECT_EQ(Descriptor.Modules.Num(), 1) << "a failed read leaves the descriptor as it was";
}

class StartupDeathTest : public testing::Test
{
protected:
	// In this style GoogleTest runs the test program anew for each death check, up to the
	// statement under test. PreInit therefore meets an engine that has not started, even if
	// another suite has already started it in this process.
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StartupDeathTest, ProjectFileOfAnotherGameStopsTheEngine)
{
	// The call must end its process with code 3, and the text is a regular expression searched for
	// in what it wrote to standard error.
	EXPECT_EXIT(GEngineLoop.PreInit(TEXT("/games/Other/Other.uproject")), testing::ExitedWithCode(3),
	            "The project file '/games/Other/Other.uproject' does not belong to this game, which is 'Korvanthade'");
}

TEST_F(StartupDeathTest, MissingEngineDirectoryStopsTheEngine)
{
	// The base directory is where the search for an engine begins; this one does not exist, so no
	// engine can lie beside it.
	EXPECT_EXIT(GEngineLoop.PreInit(TEXT("-basedir=/nonexistent/bin/")), testing::ExitedWithCode(3),
	            "No engine directory with binaries");
}

TEST_F(StartupDeathTest, AnUnreadableOrWrongProjectFileStopsTheEngine)
{
	namespace fs = std::filesystem;
	const fs::path Dir = fs::temp_directory_path() / ("korvanthade-project-" + std::to_string(::getpid()));
	fs::create_directories(Dir);
	// The file bears the game's own name, so the check for another game's project lets it through
	// and its content gets read.
	const std::string ProjectFile = (Dir / "Korvanthade.uproject").string();
	const FString CommandLine = UTF8ToFString(ProjectFile.data(), ProjectFile.size());

	// The temporary stream closes at the end of the statement, so the text is on disk before
	// PreInit reads it. The list is cut off, which makes it invalid JSON.
	std::ofstream(ProjectFile) << "{ \"Modules\": [ ";
	// The child process runs this test from its start under its own process id and so uses a
	// directory of its own; the ".*" leaves that part of the path open.
	EXPECT_EXIT(GEngineLoop.PreInit(*CommandLine), testing::ExitedWithCode(3),
	            "The project file '.*Korvanthade.uproject' could not be read: it is not a JSON object");

	// Now the file can be read, but it names a module that nothing registered, so start-up gets
	// past the parsing and fails at loading.
	std::ofstream(ProjectFile, std::ios::trunc) << R"({"Modules": [{"Name": "NoSuchGameModule"}]})";
	EXPECT_EXIT(GEngineLoop.PreInit(*CommandLine), testing::ExitedWithCode(3),
	            "The game module 'NoSuchGameModule' could not be loaded");
	fs::remove_all(Dir);
}

TEST_F(StartupDeathTest, TargetNameThatDoesNotFitIsRefused)
{
	// One "T" and MaxTargetNameLength times "x" make a name one character longer than that
	// constant. It must end the program, not be cut short.
	const FString TooLong = FString(TEXT("T")) + FString(std::u16string(FPlatformMisc::MaxTargetNameLength, u'x'));
	EXPECT_EXIT(FPlatformMisc::SetUBTTargetName(*TooLong), testing::ExitedWithCode(3), "at most 63 fit");
}
} // namespace

int main(int ArgC, char** ArgV)
{
	// The snapshot has to be complete before RUN_ALL_TESTS, because the suites start the engine,
	// which empties the queue of modules and creates objects.
	GSnapshot.Journal = FStartupJournal::GetEntries();
	GSnapshot.PendingModules = FModuleManager::Get().GetPendingStaticallyLinkedModuleNames();
	GSnapshot.TargetName = FPlatformMisc::GetUBTTargetName();
	// Exists only looks a name up. Making an FName here would enter it in the table and spoil the
	// answer.
	GSnapshot.bModuleNameExisted = FName::Exists(TEXT("Korvanthade"));
	GSnapshot.bEventNameExisted = FName::Exists(TEXT("LevelLoaded"));
	GSnapshot.bPackageExisted = FindPackage(TEXT("/Script/Korvanthade")) != nullptr;
	GSnapshot.ObjectCount = GetNumObjects();
	// The processes of the death checks pass through this function too; GoogleTest takes its own
	// options from the arguments here and learns from them which test to run.
	testing::InitGoogleTest(&ArgC, ArgV);
	return RUN_ALL_TESTS();
}
