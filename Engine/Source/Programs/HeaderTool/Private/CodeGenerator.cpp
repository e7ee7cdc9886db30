#include "HeaderModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace HeaderTool
{
namespace
{
// Flag values of the object system (UObject/ObjectMacros.h); the generated code writes them as numbers.
constexpr uint64_t CPF_Edit = 0x1;
constexpr uint64_t CPF_ConstParm = 0x2;
constexpr uint64_t CPF_BlueprintVisible = 0x4;
constexpr uint64_t CPF_BlueprintReadOnly = 0x10;
constexpr uint64_t CPF_Parm = 0x80;
constexpr uint64_t CPF_OutParm = 0x100;
constexpr uint64_t CPF_ReturnParm = 0x400;
constexpr uint64_t CPF_DisableEditOnTemplate = 0x800;
constexpr uint64_t CPF_Transient = 0x2000;
constexpr uint64_t CPF_Config = 0x4000;
constexpr uint64_t CPF_DisableEditOnInstance = 0x10000;
constexpr uint64_t CPF_EditConst = 0x20000;
constexpr uint64_t CPF_SaveGame = 0x1000000;
constexpr uint64_t CPF_BlueprintAssignable = 0x10000000;
constexpr uint64_t CPF_BlueprintCallable = 0x40000000;
constexpr uint64_t CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull;
constexpr uint64_t CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull;
constexpr uint64_t CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull;

constexpr uint32_t FUNC_Final = 0x1;
constexpr uint32_t FUNC_Native = 0x400;
constexpr uint32_t FUNC_Event = 0x800;
constexpr uint32_t FUNC_Static = 0x2000;
constexpr uint32_t FUNC_MulticastDelegate = 0x4000;
constexpr uint32_t FUNC_Public = 0x20000;
constexpr uint32_t FUNC_Private = 0x40000;
constexpr uint32_t FUNC_Protected = 0x80000;
constexpr uint32_t FUNC_Delegate = 0x100000;
constexpr uint32_t FUNC_BlueprintCallable = 0x4000000;
constexpr uint32_t FUNC_BlueprintEvent = 0x8000000;
constexpr uint32_t FUNC_BlueprintPure = 0x10000000;
constexpr uint32_t FUNC_Const = 0x40000000;

constexpr uint32_t CLASS_Abstract = 0x1;
constexpr uint32_t CLASS_Config = 0x4;
constexpr uint32_t CLASS_Native = 0x80;
constexpr uint32_t CLASS_RequiredAPI = 0x100000;

std::string Lower(std::string Text)
{
	for (char& Ch : Text)
	{
		Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
	}
	return Text;
}

std::string SpecifierKey(const std::string& Specifier)
{
	return Lower(Specifier.substr(0, Specifier.find('=')));
}

std::string SpecifierValue(const std::string& Specifier)
{
	const size_t Equals = Specifier.find('=');
	return Equals == std::string::npos ? std::string() : Specifier.substr(Equals + 1);
}

bool IsMetadataSpecifier(const std::string& Key)
{
	return Key == "category" || Key == "meta" || Key == "displayname" || Key == "tooltip" || Key == "advanceddisplay" ||
	       Key == "keywords" || Key == "blueprinttype" || Key == "blueprintable" || Key == "notblueprintable";
}

std::string Hex(uint64_t Value)
{
	char Buffer[32];
	std::snprintf(Buffer, sizeof(Buffer), "0x%016llxull", static_cast<unsigned long long>(Value));
	return Buffer;
}

std::string Hex32(uint32_t Value)
{
	char Buffer[16];
	std::snprintf(Buffer, sizeof(Buffer), "0x%08xu", Value);
	return Buffer;
}

uint32_t Fnv1a(const std::string& Text, uint32_t Hash = 2166136261u)
{
	for (unsigned char Ch : Text)
	{
		Hash = (Hash ^ Ch) * 16777619u;
	}
	return Hash;
}

/** The reflected name: the C++ name without its type prefix. */
std::string Unprefixed(const std::string& Name)
{
	return Name.substr(1);
}

uint64_t AccessFlag(EAccess Access)
{
	switch (Access)
	{
		case EAccess::Public:
			return CPF_NativeAccessSpecifierPublic;
		case EAccess::Protected:
			return CPF_NativeAccessSpecifierProtected;
		default:
			return CPF_NativeAccessSpecifierPrivate;
	}
}

uint64_t MemberPropertyFlags(const FHeader& Header, const FPropertyDecl& Property)
{
	uint64_t Flags = AccessFlag(Property.Access);
	bool bReadOnly = false;
	bool bReadWrite = false;
	for (const std::string& Specifier : Property.Specifiers)
	{
		const std::string Key = SpecifierKey(Specifier);
		if (Key == "editanywhere")
		{
			Flags |= CPF_Edit;
		}
		else if (Key == "editdefaultsonly")
		{
			Flags |= CPF_Edit | CPF_DisableEditOnInstance;
		}
		else if (Key == "editinstanceonly")
		{
			Flags |= CPF_Edit | CPF_DisableEditOnTemplate;
		}
		else if (Key == "visibleanywhere")
		{
			Flags |= CPF_Edit | CPF_EditConst;
		}
		else if (Key == "visibledefaultsonly")
		{
			Flags |= CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance;
		}
		else if (Key == "visibleinstanceonly")
		{
			Flags |= CPF_Edit | CPF_EditConst | CPF_DisableEditOnTemplate;
		}
		else if (Key == "blueprintreadonly")
		{
			Flags |= CPF_BlueprintVisible | CPF_BlueprintReadOnly;
			bReadOnly = true;
		}
		else if (Key == "blueprintreadwrite")
		{
			Flags |= CPF_BlueprintVisible;
			bReadWrite = true;
		}
		else if (Key == "blueprintassignable")
		{
			if (Property.Type.Kind != EPropertyKind::MulticastDelegate)
			{
				throw FParseError(Header.Path, Property.Line, "BlueprintAssignable is for multicast delegates");
			}
			Flags |= CPF_BlueprintAssignable;
		}
		else if (Key == "blueprintcallable")
		{
			if (Property.Type.Kind != EPropertyKind::MulticastDelegate)
			{
				throw FParseError(Header.Path, Property.Line, "BlueprintCallable properties are multicast delegates");
			}
			Flags |= CPF_BlueprintCallable;
		}
		else if (Key == "transient")
		{
			Flags |= CPF_Transient;
		}
		else if (Key == "config")
		{
			Flags |= CPF_Config;
		}
		else if (Key == "savegame")
		{
			Flags |= CPF_SaveGame;
		}
		else if (!IsMetadataSpecifier(Key))
		{
			throw FParseError(Header.Path, Property.Line, "unknown property specifier '" + Specifier + "'");
		}
	}
	if (bReadOnly && bReadWrite)
	{
		throw FParseError(Header.Path, Property.Line,
		                  "a property cannot be both BlueprintReadOnly and BlueprintReadWrite");
	}
	return Flags;
}

uint32_t FunctionFlags(const FHeader& Header, const FFunctionDecl& Function, bool& bOutEvent)
{
	uint32_t Flags = 0;
	bOutEvent = false;
	for (const std::string& Specifier : Function.Specifiers)
	{
		const std::string Key = SpecifierKey(Specifier);
		if (Key == "blueprintcallable")
		{
			Flags |= FUNC_BlueprintCallable;
		}
		else if (Key == "blueprintpure")
		{
			Flags |= FUNC_BlueprintCallable | FUNC_BlueprintPure;
		}
		else if (Key == "blueprintimplementableevent")
		{
			Flags |= FUNC_Event | FUNC_BlueprintEvent;
			bOutEvent = true;
		}
		else if (!IsMetadataSpecifier(Key))
		{
			throw FParseError(Header.Path, Function.Line, "unknown function specifier '" + Specifier + "'");
		}
	}
	if (bOutEvent && (Function.bStatic || Function.bVirtual))
	{
		throw FParseError(Header.Path, Function.Line, "a BlueprintImplementableEvent is neither static nor virtual");
	}
	if (!bOutEvent)
	{
		Flags |= FUNC_Native;
		if (!Function.bVirtual)
		{
			Flags |= FUNC_Final;
		}
	}
	if (Function.bStatic)
	{
		Flags |= FUNC_Static;
	}
	if (Function.bConst)
	{
		Flags |= FUNC_Const;
	}
	Flags |= Function.Access == EAccess::Public
	             ? FUNC_Public
	             : (Function.Access == EAccess::Protected ? FUNC_Protected : FUNC_Private);
	return Flags;
}

uint64_t ParameterFlags(const FTypeInfo& Type)
{
	return CPF_Parm | (Type.bConst ? CPF_ConstParm : 0);
}

const char* GenFlagsName(EPropertyKind Kind)
{
	switch (Kind)
	{
		case EPropertyKind::Str:
			return "Str";
		case EPropertyKind::Int:
			return "Int";
		case EPropertyKind::Bool:
			return "Bool";
		case EPropertyKind::Byte:
			return "Byte";
		case EPropertyKind::Enum:
			return "Enum";
		case EPropertyKind::Object:
			return "Object";
		case EPropertyKind::Class:
			return "Class";
		case EPropertyKind::Struct:
			return "Struct";
		default:
			return "InlineMulticastDelegate";
	}
}

std::string DelegateSignatureFunction(const std::string& ModuleName, const std::string& DelegateName)
{
	return "Z_Construct_UDelegateFunction_" + ModuleName + "_" + Unprefixed(DelegateName) + "__DelegateSignature";
}

std::string DelegateSignatureFunction(const FModuleInfo& Module, const std::string& DelegateName)
{
	return DelegateSignatureFunction(Module.ModuleName, DelegateName);
}

std::string PackageAccessor(const FModuleInfo& Module)
{
	return Module.ModuleName + "::ConstructScriptPackage";
}

/** One entry of a property table, as a static constexpr member of a Statics struct. */
std::string PropertyParams(const FModuleInfo& Module, const std::string& Container, const FPropertyDecl& Property,
                           uint64_t Flags, const std::string& MemberName)
{
	const FTypeInfo& Type = Property.Type;
	std::string ClassFunc = "nullptr";
	std::string StructFunc = "nullptr";
	std::string EnumFunc = "nullptr";
	std::string SignatureFunc = "nullptr";
	switch (Type.Kind)
	{
		case EPropertyKind::Object:
		case EPropertyKind::Class:
			ClassFunc = "&Z_Construct_UClass_" + Type.InnerType + "_NoRegister";
			break;
		case EPropertyKind::Struct:
			StructFunc = "&" + Type.InnerType + "::StaticStruct";
			break;
		case EPropertyKind::Enum:
			EnumFunc = "&StaticEnum<" + Type.InnerType + ">";
			break;
		case EPropertyKind::MulticastDelegate:
			SignatureFunc = "&" + DelegateSignatureFunction(Property.DelegateModule, Type.InnerType);
			break;
		default:
			break;
	}
	std::ostringstream Out;
	Out << "\tstatic constexpr UECodeGen_Private::FPropertyParams " << MemberName << "{\"" << Property.Name
	    << "\", UECodeGen_Private::EPropertyGenFlags::" << GenFlagsName(Type.Kind) << ", EPropertyFlags(" << Hex(Flags)
	    << "), static_cast<int32>(offsetof(" << Container << ", " << Property.Name << ")), static_cast<int32>(sizeof("
	    << Type.CppType << ")), " << ClassFunc << ", " << StructFunc << ", " << EnumFunc << ", " << SignatureFunc
	    << "};\n";
	return Out.str();
}

std::string ParamDeclList(const std::vector<FPropertyDecl>& Parameters, bool bWithRawTypes)
{
	std::string Out;
	for (size_t Index = 0; Index < Parameters.size(); ++Index)
	{
		if (Index)
		{
			Out += ", ";
		}
		if (bWithRawTypes)
		{
			std::string Raw;
			for (const std::string& Token : Parameters[Index].RawType)
			{
				const bool bGlue =
				    Token == "*" || Token == "&" || Token == "<" || Token == ">" || Raw.empty() || Raw.back() == '<';
				Raw += (bGlue ? "" : " ") + Token;
			}
			Out += Raw + " " + Parameters[Index].Name;
		}
		else
		{
			Out += Parameters[Index].Type.CppType + " " + Parameters[Index].Name;
		}
	}
	return Out;
}

std::string ParmsStruct(const std::string& Name, const std::vector<FPropertyDecl>& Parameters, bool bHasReturn,
                        const FTypeInfo& ReturnType)
{
	std::ostringstream Out;
	Out << "\tstruct " << Name << "\n\t{\n";
	for (const FPropertyDecl& Parameter : Parameters)
	{
		Out << "\t\t" << Parameter.Type.CppType << " " << Parameter.Name << ";\n";
	}
	if (bHasReturn)
	{
		Out << "\t\t" << ReturnType.CppType << " ReturnValue;\n";
	}
	Out << "\t};\n";
	return Out.str();
}

std::string ReadParameterMacro(const FPropertyDecl& Parameter)
{
	const std::string Var = "Z_Param_" + Parameter.Name;
	switch (Parameter.Type.Kind)
	{
		case EPropertyKind::Str:
			return "P_GET_PROPERTY(FStrProperty, " + Var + ");";
		case EPropertyKind::Int:
			return "P_GET_PROPERTY(FIntProperty, " + Var + ");";
		case EPropertyKind::Bool:
			return "P_GET_UBOOL(" + Var + ");";
		case EPropertyKind::Byte:
			return "P_GET_PROPERTY(FByteProperty, " + Var + ");";
		case EPropertyKind::Enum:
			return "P_GET_ENUM(" + Parameter.Type.InnerType + ", " + Var + ");";
		case EPropertyKind::Object:
			return "P_GET_OBJECT(" + Parameter.Type.InnerType + ", " + Var + ");";
		case EPropertyKind::Class:
			return "P_GET_OBJECT(UClass, " + Var + ");";
		case EPropertyKind::Struct:
			return "P_GET_STRUCT(" + Parameter.Type.InnerType + ", " + Var + ");";
		default:
			return "";
	}
}

struct FFunctionInfo
{
	const FFunctionDecl* Decl;
	uint32_t Flags;
	bool bEvent;
};

std::vector<FFunctionInfo> ClassFunctions(const FHeader& Header, const FClassDecl& Class)
{
	std::vector<FFunctionInfo> Functions;
	for (const FFunctionDecl& Function : Class.Functions)
	{
		bool bEvent = false;
		const uint32_t Flags = FunctionFlags(Header, Function, bEvent);
		Functions.push_back({&Function, Flags, bEvent});
	}
	std::sort(Functions.begin(), Functions.end(),
	          [](const FFunctionInfo& A, const FFunctionInfo& B) { return A.Decl->Name < B.Decl->Name; });
	return Functions;
}

uint32_t ClassFlags(const FClassDecl& Class)
{
	uint32_t Flags = CLASS_Native;
	if (Class.bExported)
	{
		Flags |= CLASS_RequiredAPI;
	}
	for (const std::string& Specifier : Class.Specifiers)
	{
		const std::string Key = SpecifierKey(Specifier);
		if (Key == "config")
		{
			Flags |= CLASS_Config;
		}
		else if (Key == "abstract")
		{
			Flags |= CLASS_Abstract;
		}
	}
	return Flags;
}

void ValidateClassSpecifiers(const FHeader& Header, const FClassDecl& Class)
{
	for (const std::string& Specifier : Class.Specifiers)
	{
		const std::string Key = SpecifierKey(Specifier);
		if (Key != "config" && Key != "abstract" && !IsMetadataSpecifier(Key))
		{
			throw FParseError(Header.Path, Class.Line, "unknown class specifier '" + Specifier + "'");
		}
	}
}

std::string ConfigName(const FClassDecl& Class)
{
	for (const std::string& Specifier : Class.Specifiers)
	{
		if (SpecifierKey(Specifier) == "config")
		{
			return SpecifierValue(Specifier);
		}
	}
	return std::string();
}

std::string MacroLines(const std::vector<std::string>& Lines)
{
	std::string Out;
	for (const std::string& Line : Lines)
	{
		Out += " \\\n\t" + Line;
	}
	return Out + "\n";
}
} // namespace

std::string GenerateHeader(const FHeader& Header, const FModuleInfo& Module)
{
	std::ostringstream Out;
	Out << "// Generated by HeaderTool from " << Header.RelativePath << ". Do not edit.\n"
	    << "#pragma once\n\n"
	    << "#include \"UObject/ObjectMacros.h\"\n"
	    << "#include \"UObject/ScriptDelegates.h\"\n"
	    << "#include \"UObject/Stack.h\"\n"
	    << "#include \"UObject/UObjectGlobals.h\"\n\n"
	    << "#ifdef CURRENT_FILE_ID\n#undef CURRENT_FILE_ID\n#endif\n"
	    << "#define CURRENT_FILE_ID " << Header.FileId() << "\n\n";

	for (const FDelegateDecl& Delegate : Header.Delegates)
	{
		for (const FPropertyDecl& Parameter : Delegate.Parameters)
		{
			if (Parameter.Type.Kind == EPropertyKind::Struct)
			{
				Out << "struct " << Parameter.Type.InnerType << ";\n";
			}
		}
		Out << "#define " << Header.FileId() << "_" << Delegate.Line << "_DELEGATE"
		    << MacroLines({Module.ApiMacro + " void " + Delegate.Name +
		                   "_DelegateWrapper(const FMulticastScriptDelegate& " + Unprefixed(Delegate.Name) +
		                   (Delegate.Parameters.empty() ? "" : ", ") + ParamDeclList(Delegate.Parameters, false) +
		                   ");"})
		    << "\n";
	}
	for (const FStructDecl& Struct : Header.Structs)
	{
		Out << "#define " << Header.FileId() << "_" << Struct.GeneratedBodyLine << "_GENERATED_BODY"
		    << MacroLines({"friend struct Z_Construct_UScriptStruct_" + Struct.Name + "_Statics;",
		                   "static class UScriptStruct* StaticStruct();"})
		    << "\n";
	}
	for (const FClassDecl& Class : Header.Classes)
	{
		ValidateClassSpecifiers(Header, Class);
		std::vector<std::string> Lines;
		Lines.push_back("public:");
		for (const FFunctionInfo& Function : ClassFunctions(Header, Class))
		{
			if (!Function.bEvent)
			{
				Lines.push_back("DECLARE_FUNCTION(exec" + Function.Decl->Name + ");");
			}
		}
		Lines.push_back("private:");
		Lines.push_back("static void StaticRegisterNatives" + Class.Name + "();");
		Lines.push_back("friend struct Z_Construct_UClass_" + Class.Name + "_Statics;");
		Lines.push_back("public:");
		char Flags[16];
		std::snprintf(Flags, sizeof(Flags), "0x%08xu", ClassFlags(Class));
		Lines.push_back("DECLARE_CLASS(" + Class.Name + ", " + Class.SuperName + ", " + Flags + ", TEXT(\"" +
		                Module.PackageName + "\"), " + (Class.bExported ? Module.ApiMacro : std::string("NO_API")) +
		                ")");
		const std::string Config = ConfigName(Class);
		if (!Config.empty())
		{
			Lines.push_back("static const TCHAR* StaticConfigName() { return TEXT(\"" + Config + "\"); }");
		}
		Lines.push_back(Class.bHasObjectInitializerConstructor
		                    ? "DEFINE_DEFAULT_OBJECT_INITIALIZER_CONSTRUCTOR_CALL(" + Class.Name + ")"
		                    : "DEFINE_DEFAULT_CONSTRUCTOR_CALL(" + Class.Name + ")");
		Lines.push_back("private:");
		Out << "#define " << Header.FileId() << "_" << Class.GeneratedBodyLine << "_GENERATED_BODY" << MacroLines(Lines)
		    << "\n";
		Out << Module.ApiMacro << " UClass* Z_Construct_UClass_" << Class.Name << "_NoRegister();\n\n";
	}
	for (const FEnumDecl& Enum : Header.Enums)
	{
		Out << "enum class " << Enum.Name << " : " << Enum.UnderlyingType << ";\n"
		    << "template <>\n"
		    << Module.ApiMacro << " UEnum* StaticEnum<" << Enum.Name << ">();\n\n";
	}
	return Out.str();
}

namespace
{
void GenerateDelegate(std::ostringstream& Out, const FDelegateDecl& Delegate, const FModuleInfo& Module)
{
	const std::string Construct = DelegateSignatureFunction(Module, Delegate.Name);
	const std::string Statics = Construct + "_Statics";
	const std::string Parms = "_Script_" + Module.ModuleName + "_event" + Unprefixed(Delegate.Name) + "_Parms";
	Out << "struct " << Statics << "\n{\n" << ParmsStruct(Parms, Delegate.Parameters, false, FTypeInfo());
	std::string Pointers;
	for (const FPropertyDecl& Parameter : Delegate.Parameters)
	{
		Out << PropertyParams(Module, Parms, Parameter, ParameterFlags(Parameter.Type), "NewProp_" + Parameter.Name);
		Pointers += "&NewProp_" + Parameter.Name + ", ";
	}
	const uint32_t Flags = FUNC_MulticastDelegate | FUNC_Public | FUNC_Delegate;
	if (!Delegate.Parameters.empty())
	{
		Out << "\tstatic constexpr const UECodeGen_Private::FPropertyParams* PropPointers[] = {" << Pointers << "};\n";
	}
	Out << "\tstatic constexpr UECodeGen_Private::FFunctionParams FuncParams{[]() -> UObject* { return "
	    << PackageAccessor(Module) << "(); }, \"" << Unprefixed(Delegate.Name) << "__DelegateSignature\", "
	    << (Delegate.Parameters.empty() ? "nullptr, 0" : "PropPointers, UE_ARRAY_COUNT(PropPointers)") << ", "
	    << (Delegate.Parameters.empty() ? "0, 0" : "sizeof(" + Parms + "), alignof(" + Parms + ")")
	    << ", EFunctionFlags(" << Hex32(Flags) << ")};\n};\n\n";
	Out << "UFunction* " << Construct << "()\n{\n\tstatic UFunction* ReturnFunction = nullptr;\n"
	    << "\tif (!ReturnFunction)\n\t{\n\t\tUECodeGen_Private::ConstructUDelegateFunction(ReturnFunction, " << Statics
	    << "::FuncParams);\n\t}\n\treturn ReturnFunction;\n}\n\n";
	Out << "void " << Delegate.Name << "_DelegateWrapper(const FMulticastScriptDelegate& " << Unprefixed(Delegate.Name)
	    << (Delegate.Parameters.empty() ? "" : ", ") << ParamDeclList(Delegate.Parameters, false) << ")\n{\n";
	if (Delegate.Parameters.empty())
	{
		Out << "\t" << Unprefixed(Delegate.Name) << ".ProcessMulticastDelegate<UObject>(nullptr);\n}\n\n";
		return;
	}
	Out << "\t" << Statics << "::" << Parms << " Parms;\n";
	for (const FPropertyDecl& Parameter : Delegate.Parameters)
	{
		Out << "\tParms." << Parameter.Name << " = " << Parameter.Name << ";\n";
	}
	Out << "\t" << Unprefixed(Delegate.Name) << ".ProcessMulticastDelegate<UObject>(&Parms);\n}\n\n";
}

void GenerateEnum(std::ostringstream& Out, const FEnumDecl& Enum, const FModuleInfo& Module)
{
	const std::string Construct = "Z_Construct_UEnum_" + Module.ModuleName + "_" + Enum.Name;
	Out << "static FEnumRegistrationInfo Z_Registration_Info_UEnum_" << Enum.Name << ";\n"
	    << "struct " << Construct << "_Statics\n{\n"
	    << "\tstatic constexpr UECodeGen_Private::FEnumeratorParam Enumerators[] = {\n";
	for (const auto& [Name, Value] : Enum.Entries)
	{
		Out << "\t\t{\"" << Enum.Name << "::" << Name << "\", static_cast<int64>(" << Enum.Name << "::" << Name
		    << ")},\n";
	}
	Out << "\t};\n\tstatic constexpr UECodeGen_Private::FEnumParams EnumParams{[]() -> UObject* { return "
	    << PackageAccessor(Module) << "(); }, \"" << Enum.Name << "\", \"" << Enum.Name
	    << "\", Enumerators, UE_ARRAY_COUNT(Enumerators), static_cast<uint8>(UEnum::ECppForm::EnumClass), "
	       "false};\n};\n\n"
	    << "UEnum* " << Construct << "()\n{\n\tif (!Z_Registration_Info_UEnum_" << Enum.Name
	    << ".OuterSingleton)\n\t{\n\t\tUECodeGen_Private::ConstructUEnum(Z_Registration_Info_UEnum_" << Enum.Name
	    << ".OuterSingleton, " << Construct << "_Statics::EnumParams);\n\t}\n\treturn Z_Registration_Info_UEnum_"
	    << Enum.Name << ".OuterSingleton;\n}\n\n"
	    << "template <>\nUEnum* StaticEnum<" << Enum.Name << ">()\n{\n\treturn " << Construct << "();\n}\n\n";
}

void GenerateStruct(std::ostringstream& Out, const FHeader& Header, const FStructDecl& Struct,
                    const FModuleInfo& Module)
{
	const std::string Name = Unprefixed(Struct.Name);
	const std::string Statics = "Z_Construct_UScriptStruct_" + Struct.Name + "_Statics";
	Out << "static FStructRegistrationInfo Z_Registration_Info_UScriptStruct_" << Name << ";\n"
	    << "struct " << Statics << "\n{\n"
	    << "\tstatic void* NewStructOps() { return new UScriptStruct::TCppStructOps<" << Struct.Name << ">(); }\n";
	std::string Pointers;
	for (const FPropertyDecl& Property : Struct.Properties)
	{
		Out << PropertyParams(Module, Struct.Name, Property, MemberPropertyFlags(Header, Property),
		                      "NewProp_" + Property.Name);
		Pointers += "&NewProp_" + Property.Name + ", ";
	}
	if (!Struct.Properties.empty())
	{
		Out << "\tstatic constexpr const UECodeGen_Private::FPropertyParams* PropPointers[] = {" << Pointers << "};\n";
	}
	Out << "\tstatic constexpr UECodeGen_Private::FStructParams StructParams{[]() -> UObject* { return "
	    << PackageAccessor(Module) << "(); }, \"" << Name << "\", "
	    << (Struct.Properties.empty() ? "nullptr, 0" : "PropPointers, UE_ARRAY_COUNT(PropPointers)") << ", sizeof("
	    << Struct.Name << "), alignof(" << Struct.Name << "), 0u};\n};\n\n"
	    << "UScriptStruct* " << Struct.Name << "::StaticStruct()\n{\n\tif (!Z_Registration_Info_UScriptStruct_" << Name
	    << ".OuterSingleton)\n\t{\n\t\tUECodeGen_Private::ConstructUScriptStruct(Z_Registration_Info_UScriptStruct_"
	    << Name << ".OuterSingleton, " << Statics
	    << "::StructParams);\n\t}\n\treturn Z_Registration_Info_UScriptStruct_" << Name << ".OuterSingleton;\n}\n\n";
}

void GenerateClass(std::ostringstream& Out, const FHeader& Header, const FClassDecl& Class, const FModuleInfo& Module)
{
	const std::string Name = Unprefixed(Class.Name);
	const std::vector<FFunctionInfo> Functions = ClassFunctions(Header, Class);
	const std::string Info = "Z_Registration_Info_UClass_" + Class.Name;
	Out << "static FClassRegistrationInfo " << Info << ";\n\n";

	// Functions: parameter blocks, reflection tables, entry points and event thunks.
	for (const FFunctionInfo& Function : Functions)
	{
		const FFunctionDecl& Decl = *Function.Decl;
		const std::string Statics = "Z_Construct_UFunction_" + Class.Name + "_" + Decl.Name + "_Statics";
		const std::string Parms = Name + "_event" + Decl.Name + "_Parms";
		const bool bHasParms = !Decl.Parameters.empty() || Decl.bHasReturn;
		Out << "struct " << Statics << "\n{\n";
		std::string Pointers;
		if (bHasParms)
		{
			Out << ParmsStruct(Parms, Decl.Parameters, Decl.bHasReturn, Decl.ReturnType);
			for (const FPropertyDecl& Parameter : Decl.Parameters)
			{
				Out << PropertyParams(Module, Parms, Parameter, ParameterFlags(Parameter.Type),
				                      "NewProp_" + Parameter.Name);
				Pointers += "&NewProp_" + Parameter.Name + ", ";
			}
			if (Decl.bHasReturn)
			{
				FPropertyDecl Return;
				Return.Name = "ReturnValue";
				Return.Type = Decl.ReturnType;
				Out << PropertyParams(Module, Parms, Return, CPF_Parm | CPF_OutParm | CPF_ReturnParm,
				                      "NewProp_ReturnValue");
				Pointers += "&NewProp_ReturnValue, ";
			}
			Out << "\tstatic constexpr const UECodeGen_Private::FPropertyParams* PropPointers[] = {" << Pointers
			    << "};\n";
		}
		Out << "\tstatic constexpr UECodeGen_Private::FFunctionParams FuncParams{[]() -> UObject* { return "
		    << Class.Name << "::StaticClass(); }, \"" << Decl.Name << "\", "
		    << (bHasParms ? "PropPointers, UE_ARRAY_COUNT(PropPointers), sizeof(" + Parms + "), alignof(" + Parms + ")"
		                  : std::string("nullptr, 0, 0, 0"))
		    << ", EFunctionFlags(" << Hex32(Function.Flags) << ")};\n};\n\n";
		Out << "UFunction* Z_Construct_UFunction_" << Class.Name << "_" << Decl.Name
		    << "()\n{\n\tstatic UFunction* ReturnFunction = nullptr;\n\tif (!ReturnFunction)\n\t{\n"
		    << "\t\tUECodeGen_Private::ConstructUFunction(ReturnFunction, " << Statics << "::FuncParams);\n\t}\n"
		    << "\treturn ReturnFunction;\n}\n\n";

		if (Function.bEvent)
		{
			const std::string NameVar = "NAME_" + Class.Name + "_" + Decl.Name;
			Out << (Decl.bHasReturn ? Decl.ReturnType.CppType : std::string("void")) << " " << Class.Name
			    << "::" << Decl.Name << "(" << ParamDeclList(Decl.Parameters, true) << ")"
			    << (Decl.bConst ? " const" : "") << "\n{\n";
			const std::string Self = Decl.bConst ? "const_cast<" + Class.Name + "*>(this)->" : "";
			if (!bHasParms)
			{
				Out << "\t" << Self << "ProcessEvent(FindFunctionChecked(" << NameVar << "), nullptr);\n}\n\n";
			}
			else
			{
				Out << "\t" << Statics << "::" << Parms << " Parms;\n";
				for (const FPropertyDecl& Parameter : Decl.Parameters)
				{
					Out << "\tParms." << Parameter.Name << " = " << Parameter.Name << ";\n";
				}
				Out << "\t" << Self << "ProcessEvent(FindFunctionChecked(" << NameVar << "), &Parms);\n";
				if (Decl.bHasReturn)
				{
					Out << "\treturn Parms.ReturnValue;\n";
				}
				Out << "}\n\n";
			}
			continue;
		}
		Out << "DEFINE_FUNCTION(" << Class.Name << "::exec" << Decl.Name << ")\n{\n";
		std::string Arguments;
		for (const FPropertyDecl& Parameter : Decl.Parameters)
		{
			Out << "\t" << ReadParameterMacro(Parameter) << "\n";
			Arguments += (Arguments.empty() ? "" : ", ") + std::string("Z_Param_") + Parameter.Name;
		}
		Out << "\tP_FINISH;\n\tP_NATIVE_BEGIN;\n\t";
		if (Decl.bHasReturn)
		{
			Out << "*(" << Decl.ReturnType.CppType << "*)Z_Param__Result = ";
		}
		Out << (Decl.bStatic ? Class.Name + "::" : std::string("P_THIS->")) << Decl.Name << "(" << Arguments
		    << ");\n\tP_NATIVE_END;\n}\n\n";
	}

	// Native-function registration and the class object.
	Out << "void " << Class.Name << "::StaticRegisterNatives" << Class.Name << "()\n{\n";
	bool bAnyNative = false;
	for (const FFunctionInfo& Function : Functions)
	{
		bAnyNative |= !Function.bEvent;
	}
	if (bAnyNative)
	{
		Out << "\tstatic const FNameNativePtrPair Funcs[] = {\n";
		for (const FFunctionInfo& Function : Functions)
		{
			if (!Function.bEvent)
			{
				Out << "\t\t{\"" << Function.Decl->Name << "\", &" << Class.Name << "::exec" << Function.Decl->Name
				    << "},\n";
			}
		}
		Out << "\t};\n\tFNativeFunctionRegistrar::RegisterFunctions(" << Class.Name
		    << "::StaticClass(), Funcs, UE_ARRAY_COUNT(Funcs));\n";
	}
	Out << "}\n\n";
	Out << "UClass* " << Class.Name << "::StaticClass()\n{\n\tif (!" << Info << ".InnerSingleton)\n\t{\n"
	    << "\t\tGetPrivateStaticClassBody(StaticPackage(), TEXT(\"" << Name << "\"), " << Info
	    << ".InnerSingleton, StaticRegisterNatives" << Class.Name << ", sizeof(" << Class.Name << "), alignof("
	    << Class.Name << "), StaticClassFlags, StaticConfigName(), &InternalConstructor<" << Class.Name << ">, &"
	    << Class.Name << "::AddReferencedObjects, &" << Class.Name << "::Super::StaticClass, &" << Class.Name
	    << "::WithinClass::StaticClass);\n\t}\n\treturn " << Info << ".InnerSingleton;\n}\n\n"
	    << "UClass* Z_Construct_UClass_" << Class.Name << "_NoRegister()\n{\n\treturn " << Class.Name
	    << "::StaticClass();\n}\n\n";

	const std::string Statics = "Z_Construct_UClass_" + Class.Name + "_Statics";
	Out << "struct " << Statics << "\n{\n"
	    << "\tstatic constexpr UObject* (*const DependentSingletons[])() = {\n"
	    << "\t\t[]() -> UObject* { return " << Class.SuperName << "::StaticClass(); },\n"
	    << "\t\t[]() -> UObject* { return " << PackageAccessor(Module) << "(); },\n\t};\n";
	if (!Functions.empty())
	{
		Out << "\tstatic constexpr UECodeGen_Private::FClassFunctionLinkInfo FuncInfo[] = {\n";
		for (const FFunctionInfo& Function : Functions)
		{
			Out << "\t\t{&Z_Construct_UFunction_" << Class.Name << "_" << Function.Decl->Name << ", \""
			    << Function.Decl->Name << "\"},\n";
		}
		Out << "\t};\n";
	}
	std::string Pointers;
	for (const FPropertyDecl& Property : Class.Properties)
	{
		Out << PropertyParams(Module, Class.Name, Property, MemberPropertyFlags(Header, Property),
		                      "NewProp_" + Property.Name);
		Pointers += "&NewProp_" + Property.Name + ", ";
	}
	if (!Class.Properties.empty())
	{
		Out << "\tstatic constexpr const UECodeGen_Private::FPropertyParams* PropPointers[] = {" << Pointers << "};\n";
	}
	const std::string Config = ConfigName(Class);
	Out << "\tstatic constexpr UECodeGen_Private::FClassParams ClassParams{&" << Class.Name << "::StaticClass, "
	    << (Config.empty() ? std::string("nullptr") : "\"" + Config + "\"")
	    << ", DependentSingletons, UE_ARRAY_COUNT(DependentSingletons), "
	    << (Functions.empty() ? "nullptr, 0" : "FuncInfo, UE_ARRAY_COUNT(FuncInfo)") << ", "
	    << (Class.Properties.empty() ? "nullptr, 0" : "PropPointers, UE_ARRAY_COUNT(PropPointers)") << ", "
	    << Hex32(ClassFlags(Class)) << "};\n};\n\n"
	    << "UClass* Z_Construct_UClass_" << Class.Name << "()\n{\n\tif (!" << Info << ".OuterSingleton)\n\t{\n"
	    << "\t\tUECodeGen_Private::ConstructUClass(" << Info << ".OuterSingleton, " << Statics
	    << "::ClassParams);\n\t}\n\treturn " << Info << ".OuterSingleton;\n}\n\n";
}
} // namespace

std::string GenerateModuleSource(const std::vector<FHeader>& Headers, const FModuleInfo& Module,
                                 const std::vector<std::string>& IncludePaths)
{
	std::ostringstream Out;
	Out << "// Generated by HeaderTool for the module " << Module.ModuleName << ". Do not edit.\n"
	    << "// Static initialisation runs in the order of this file: for each header (in a fixed order)\n"
	    << "// its event names, then the queueing of its types.\n\n"
	    << "#include \"UObject/GeneratedCppIncludes.h\"\n";
	for (const std::string& Include : IncludePaths)
	{
		Out << "#include \"" << Include << "\"\n";
	}
	Out << "#include \"" << Module.ModuleName << ".init.gen.h\"\n\n";

	std::vector<std::string> ExternalClasses;
	for (const FHeader& Header : Headers)
	{
		auto Note = [&](const FTypeInfo& Type)
		{
			if (Type.Kind == EPropertyKind::Object || Type.Kind == EPropertyKind::Class)
			{
				if (std::find(ExternalClasses.begin(), ExternalClasses.end(), Type.InnerType) == ExternalClasses.end())
				{
					ExternalClasses.push_back(Type.InnerType);
				}
			}
		};
		for (const FClassDecl& Class : Header.Classes)
		{
			for (const FPropertyDecl& Property : Class.Properties)
			{
				Note(Property.Type);
			}
			for (const FFunctionDecl& Function : Class.Functions)
			{
				for (const FPropertyDecl& Parameter : Function.Parameters)
				{
					Note(Parameter.Type);
				}
				if (Function.bHasReturn)
				{
					Note(Function.ReturnType);
				}
			}
		}
		for (const FStructDecl& Struct : Header.Structs)
		{
			for (const FPropertyDecl& Property : Struct.Properties)
			{
				Note(Property.Type);
			}
		}
	}
	for (const std::string& Class : ExternalClasses)
	{
		Out << "UClass* Z_Construct_UClass_" << Class << "_NoRegister();\n";
	}
	std::vector<const FDelegateDecl*> Delegates;
	std::vector<std::string> SignatureFunctions;
	for (const FHeader& Header : Headers)
	{
		for (const FDelegateDecl& Delegate : Header.Delegates)
		{
			Delegates.push_back(&Delegate);
			SignatureFunctions.push_back(DelegateSignatureFunction(Module, Delegate.Name));
		}
		for (const FClassDecl& Class : Header.Classes)
		{
			for (const FPropertyDecl& Property : Class.Properties)
			{
				if (Property.Type.Kind == EPropertyKind::MulticastDelegate)
				{
					SignatureFunctions.push_back(
					    DelegateSignatureFunction(Property.DelegateModule, Property.Type.InnerType));
				}
			}
		}
	}
	std::sort(SignatureFunctions.begin(), SignatureFunctions.end());
	SignatureFunctions.erase(std::unique(SignatureFunctions.begin(), SignatureFunctions.end()),
	                         SignatureFunctions.end());
	for (const std::string& Function : SignatureFunctions)
	{
		Out << "UFunction* " << Function << "();\n";
	}
	Out << "static FPackageRegistrationInfo Z_Registration_Info_UPackage_" << Module.ModuleName << ";\n\n";

	for (const FHeader& Header : Headers)
	{
		Out << "// " << Header.RelativePath << "\n\n";
		for (const FClassDecl& Class : Header.Classes)
		{
			for (const FFunctionInfo& Function : ClassFunctions(Header, Class))
			{
				if (Function.bEvent)
				{
					Out << "static FName NAME_" << Class.Name << "_" << Function.Decl->Name << " = FName(TEXT(\""
					    << Function.Decl->Name << "\"));\n";
				}
			}
		}
		for (const FDelegateDecl& Delegate : Header.Delegates)
		{
			GenerateDelegate(Out, Delegate, Module);
		}
		for (const FEnumDecl& Enum : Header.Enums)
		{
			GenerateEnum(Out, Enum, Module);
		}
		for (const FStructDecl& Struct : Header.Structs)
		{
			GenerateStruct(Out, Header, Struct, Module);
		}
		for (const FClassDecl& Class : Header.Classes)
		{
			GenerateClass(Out, Header, Class, Module);
		}
		if (Header.Classes.empty() && Header.Structs.empty() && Header.Enums.empty())
		{
			continue;
		}
		const std::string Prefix = "Z_CompiledInDeferFile_" + Header.FileId();
		if (!Header.Classes.empty())
		{
			Out << "static const FClassRegisterCompiledInInfo " << Prefix << "_ClassInfo[] = {\n";
			for (const FClassDecl& Class : Header.Classes)
			{
				Out << "\t{&Z_Construct_UClass_" << Class.Name << ", &" << Class.Name << "::StaticClass, TEXT(\""
				    << Class.Name << "\"), &Z_Registration_Info_UClass_" << Class.Name << "},\n";
			}
			Out << "};\n";
		}
		if (!Header.Structs.empty())
		{
			Out << "static const FStructRegisterCompiledInInfo " << Prefix << "_StructInfo[] = {\n";
			for (const FStructDecl& Struct : Header.Structs)
			{
				Out << "\t{&" << Struct.Name << "::StaticStruct, &Z_Construct_UScriptStruct_" << Struct.Name
				    << "_Statics::NewStructOps, TEXT(\"" << Unprefixed(Struct.Name)
				    << "\"), &Z_Registration_Info_UScriptStruct_" << Unprefixed(Struct.Name) << "},\n";
			}
			Out << "};\n";
		}
		if (!Header.Enums.empty())
		{
			Out << "static const FEnumRegisterCompiledInInfo " << Prefix << "_EnumInfo[] = {\n";
			for (const FEnumDecl& Enum : Header.Enums)
			{
				Out << "\t{&StaticEnum<" << Enum.Name << ">, TEXT(\"" << Enum.Name << "\"), &Z_Registration_Info_UEnum_"
				    << Enum.Name << "},\n";
			}
			Out << "};\n";
		}
		auto List = [&](bool bAny, const std::string& Kind)
		{
			return bAny ? Prefix + "_" + Kind + ", UE_ARRAY_COUNT(" + Prefix + "_" + Kind + ")"
			            : std::string("nullptr, 0");
		};
		Out << "static FRegisterCompiledInInfo " << Prefix << "_Statics(TEXT(\"" << Module.PackageName << "\"), "
		    << List(!Header.Classes.empty(), "ClassInfo") << ", " << List(!Header.Structs.empty(), "StructInfo") << ", "
		    << List(!Header.Enums.empty(), "EnumInfo") << ");\n\n";
	}

	// The package: its singletons are the delegate signatures, in alphabetical order.
	std::sort(Delegates.begin(), Delegates.end(),
	          [](const FDelegateDecl* A, const FDelegateDecl* B) { return A->Name < B->Name; });
	uint32_t BodiesHash = 2166136261u;
	uint32_t DeclarationsHash = 2166136261u;
	for (const FHeader& Header : Headers)
	{
		BodiesHash = Fnv1a(Header.Text, BodiesHash);
		DeclarationsHash = Fnv1a(Header.RelativePath, DeclarationsHash);
	}
	Out << "UPackage* " << PackageAccessor(Module) << "()\n{\n\tif (!Z_Registration_Info_UPackage_" << Module.ModuleName
	    << ".OuterSingleton)\n\t{\n";
	if (!Delegates.empty())
	{
		Out << "\t\tstatic UObject* (*const SingletonFuncArray[])() = {\n";
		for (const FDelegateDecl* Delegate : Delegates)
		{
			Out << "\t\t\t[]() -> UObject* { return " << DelegateSignatureFunction(Module, Delegate->Name)
			    << "(); },\n";
		}
		Out << "\t\t};\n";
	}
	Out << "\t\tstatic const UECodeGen_Private::FPackageParams PackageParams{\"" << Module.PackageName << "\", "
	    << (Delegates.empty() ? "nullptr, 0" : "SingletonFuncArray, UE_ARRAY_COUNT(SingletonFuncArray)")
	    << ", PKG_CompiledIn | 0x00000000, " << Hex32(BodiesHash) << ", " << Hex32(DeclarationsHash) << "};\n"
	    << "\t\tUECodeGen_Private::ConstructUPackage(Z_Registration_Info_UPackage_" << Module.ModuleName
	    << ".OuterSingleton, PackageParams);\n\t}\n\treturn Z_Registration_Info_UPackage_" << Module.ModuleName
	    << ".OuterSingleton;\n}\n";
	return Out.str();
}

std::string GenerateModuleHeader(const FModuleInfo& Module)
{
	std::ostringstream Out;
	Out << "// Generated by HeaderTool for the module " << Module.ModuleName << ". Do not edit.\n"
	    << "#pragma once\n\nclass UPackage;\n\nnamespace " << Module.ModuleName << "\n{\n"
	    << "/** The script package \"" << Module.PackageName
	    << "\", built on the first call; every type of the module has it as its outer. */\n"
	    << Module.ApiMacro << " UPackage* ConstructScriptPackage();\n}\n";
	return Out.str();
}
} // namespace HeaderTool
