#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace HeaderTool
{
/** A problem in a header, reported as "file:line: message". */
struct FParseError : std::runtime_error
{
	FParseError(const std::string& File, int Line, const std::string& Message)
	    : std::runtime_error(File + ":" + std::to_string(Line) + ": " + Message)
	{
	}
};

enum class EAccess
{
	Public,
	Protected,
	Private,
};

enum class EPropertyKind
{
	Str,
	Int,
	Bool,
	Byte,
	Enum,
	Object,
	Class,
	Struct,
	MulticastDelegate,
};

/** A C++ type as the reflection system sees it. */
struct FTypeInfo
{
	EPropertyKind Kind = EPropertyKind::Str;
	/** The value type without const and reference: "FString", "UWorld*", "TSubclassOf<UUserWidget>". */
	std::string CppType;
	/** Object: the class ("UWorld"); Class: the meta class; Struct, Enum, delegate: the type name. */
	std::string InnerType;
	bool bConst = false;
	bool bReference = false;
};

struct FPropertyDecl
{
	/** For delegate-typed properties: the module that declares the delegate. */
	std::string DelegateModule;
	std::string Name;
	/** The declared type's tokens, resolved into Type once every header is read. */
	std::vector<std::string> RawType;
	FTypeInfo Type;
	std::vector<std::string> Specifiers;
	EAccess Access = EAccess::Public;
	int Line = 0;
};

struct FFunctionDecl
{
	std::string Name;
	std::vector<FPropertyDecl> Parameters;
	bool bHasReturn = false;
	std::vector<std::string> RawReturnType;
	FTypeInfo ReturnType;
	std::vector<std::string> Specifiers;
	EAccess Access = EAccess::Public;
	bool bStatic = false;
	bool bVirtual = false;
	bool bConst = false;
	int Line = 0;
};

struct FClassDecl
{
	std::string Name;
	std::string SuperName;
	std::vector<std::string> Specifiers;
	bool bExported = false;
	bool bHasObjectInitializerConstructor = false;
	int GeneratedBodyLine = 0;
	int Line = 0;
	std::vector<FPropertyDecl> Properties;
	std::vector<FFunctionDecl> Functions;
};

struct FStructDecl
{
	std::string Name;
	std::vector<std::string> Specifiers;
	bool bExported = false;
	int GeneratedBodyLine = 0;
	int Line = 0;
	std::vector<FPropertyDecl> Properties;
};

struct FEnumDecl
{
	std::string Name;
	std::string UnderlyingType;
	std::vector<std::string> Specifiers;
	std::vector<std::pair<std::string, int64_t>> Entries;
	int Line = 0;
};

struct FDelegateDecl
{
	std::string Name;
	std::vector<FPropertyDecl> Parameters;
	int Line = 0;
};

struct FHeader
{
	std::string Path;
	/** The path relative to the module's source root, with "/" separators. */
	std::string RelativePath;
	std::string Text;
	bool bIncludesGeneratedHeader = false;
	std::vector<FClassDecl> Classes;
	std::vector<FStructDecl> Structs;
	std::vector<FEnumDecl> Enums;
	std::vector<FDelegateDecl> Delegates;

	/** Base name of the header: "HTTPHelper" for ".../HTTPHelper.h". */
	std::string BaseName() const;
	/** The file id used to join GENERATED_BODY to its macro: "FID_webservice_HTTPHelper_h". */
	std::string FileId() const;
};

/** Types declared across all headers of the module (and of modules it depends on). */
struct FTypeTable
{
	std::vector<std::string> EnumNames;
	std::vector<std::string> EnumUnderlyingTypes;
	std::vector<std::string> DelegateNames;
	/** The module that declares each delegate (its signature's construction function carries the name). */
	std::vector<std::string> DelegateModules;
	bool IsEnum(const std::string& Name) const;
	std::string EnumUnderlyingType(const std::string& Name) const;
	bool IsDelegate(const std::string& Name) const;
	std::string DelegateModule(const std::string& Name) const;
};

/** Reads one header's reflected declarations. */
FHeader ParseHeader(const std::string& Path, const std::string& RelativePath, const std::string& Text);
/** Resolves the property types of a parsed header once every header's enums and delegates are known. */
void ResolveTypes(FHeader& Header, const FTypeTable& Types);

struct FModuleInfo
{
	std::string ModuleName;
	std::string ApiMacro;
	std::string PackageName;
};

std::string GenerateHeader(const FHeader& Header, const FModuleInfo& Module);
std::string GenerateModuleSource(const std::vector<FHeader>& Headers, const FModuleInfo& Module,
                                 const std::vector<std::string>& IncludePaths);
std::string GenerateModuleHeader(const FModuleInfo& Module);
} // namespace HeaderTool
