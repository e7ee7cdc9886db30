// HeaderTool: reads a module's headers and writes the reflection glue behind GENERATED_BODY().
//
//   HeaderTool --module <Name> --api <API_MACRO> --root <module source root> --output <dir> <header>...
//
// Writes <dir>/<Header>.generated.h for every header, <dir>/<Name>.gen.cpp and <dir>/<Name>.init.gen.h.
// A header it cannot read stops it with "file:line: message" and exit code 1. Files whose content
// does not change are left untouched, so the build does not recompile what depends on them.

#include "HeaderModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
std::string ReadFile(const std::filesystem::path& Path)
{
	std::ifstream File(Path, std::ios::binary);
	if (!File)
	{
		throw std::runtime_error(Path.string() + ":1: cannot read the file");
	}
	std::ostringstream Buffer;
	Buffer << File.rdbuf();
	return Buffer.str();
}

void WriteIfChanged(const std::filesystem::path& Path, const std::string& Text)
{
	std::error_code Error;
	if (std::filesystem::exists(Path, Error))
	{
		try
		{
			if (ReadFile(Path) == Text)
			{
				return;
			}
		}
		catch (const std::exception&)
		{
		}
	}
	std::ofstream File(Path, std::ios::binary | std::ios::trunc);
	File << Text;
	if (!File)
	{
		throw std::runtime_error(Path.string() + ":1: cannot write the file");
	}
}

int Usage()
{
	std::cerr << "usage: HeaderTool --module <Name> --api <API_MACRO> --root <dir> --output <dir> <header>...\n";
	return 2;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	HeaderTool::FModuleInfo Module;
	std::filesystem::path Root;
	std::filesystem::path Output;
	std::vector<std::filesystem::path> Inputs;
	// Headers of modules this one depends on: read for the types they declare, generated elsewhere.
	std::vector<std::pair<std::string, std::filesystem::path>> Dependencies;
	for (int Index = 1; Index < ArgC; ++Index)
	{
		const std::string Arg = ArgV[Index];
		auto Value = [&]() -> std::string
		{
			if (Index + 1 >= ArgC)
			{
				throw std::runtime_error("missing value after " + Arg);
			}
			return ArgV[++Index];
		};
		try
		{
			if (Arg == "--module")
			{
				Module.ModuleName = Value();
			}
			else if (Arg == "--api")
			{
				Module.ApiMacro = Value();
			}
			else if (Arg == "--root")
			{
				Root = Value();
			}
			else if (Arg == "--output")
			{
				Output = Value();
			}
			else if (Arg == "--dependency")
			{
				const std::string Spec = Value();
				const size_t Equals = Spec.find('=');
				if (Equals == std::string::npos)
				{
					throw std::runtime_error("--dependency takes <Module>=<header>");
				}
				Dependencies.emplace_back(Spec.substr(0, Equals), Spec.substr(Equals + 1));
			}
			else if (Arg.rfind("--", 0) == 0)
			{
				return Usage();
			}
			else
			{
				Inputs.emplace_back(Arg);
			}
		}
		catch (const std::exception& Error)
		{
			std::cerr << "HeaderTool: " << Error.what() << "\n";
			return Usage();
		}
	}
	if (Module.ModuleName.empty() || Module.ApiMacro.empty() || Root.empty() || Output.empty())
	{
		return Usage();
	}
	Module.PackageName = "/Script/" + Module.ModuleName;

	try
	{
		std::vector<HeaderTool::FHeader> Headers;
		for (const std::filesystem::path& Input : Inputs)
		{
			const std::string Relative = std::filesystem::relative(Input, Root).generic_string();
			Headers.push_back(HeaderTool::ParseHeader(Input.generic_string(), Relative, ReadFile(Input)));
		}
		// A fixed order, whatever order the build lists the headers in: by file name. The order is
		// load-bearing: it is the order in which the module's types are queued at static
		// initialisation, which the start-up suite checks (a renamed header shows up there).
		std::sort(Headers.begin(), Headers.end(),
		          [](const HeaderTool::FHeader& A, const HeaderTool::FHeader& B) {
			          return A.BaseName() != B.BaseName() ? A.BaseName() < B.BaseName()
			                                              : A.RelativePath < B.RelativePath;
		          });
		HeaderTool::FTypeTable Types;
		auto AddTypes = [&Types](const HeaderTool::FHeader& Header, const std::string& ModuleName)
		{
			for (const HeaderTool::FEnumDecl& Enum : Header.Enums)
			{
				Types.EnumNames.push_back(Enum.Name);
				Types.EnumUnderlyingTypes.push_back(Enum.UnderlyingType);
			}
			for (const HeaderTool::FDelegateDecl& Delegate : Header.Delegates)
			{
				Types.DelegateNames.push_back(Delegate.Name);
				Types.DelegateModules.push_back(ModuleName);
			}
		};
		for (const HeaderTool::FHeader& Header : Headers)
		{
			AddTypes(Header, Module.ModuleName);
		}
		for (const auto& [DependencyModule, DependencyHeader] : Dependencies)
		{
			AddTypes(HeaderTool::ParseHeader(DependencyHeader.generic_string(), DependencyHeader.filename().string(),
			                                 ReadFile(DependencyHeader)),
			         DependencyModule);
		}
		std::vector<std::string> Includes;
		for (HeaderTool::FHeader& Header : Headers)
		{
			HeaderTool::ResolveTypes(Header, Types);
			Includes.push_back(Header.RelativePath);
		}
		std::filesystem::create_directories(Output);
		for (const HeaderTool::FHeader& Header : Headers)
		{
			WriteIfChanged(Output / (Header.BaseName() + ".generated.h"), HeaderTool::GenerateHeader(Header, Module));
		}
		WriteIfChanged(Output / (Module.ModuleName + ".gen.cpp"),
		               HeaderTool::GenerateModuleSource(Headers, Module, Includes));
		WriteIfChanged(Output / (Module.ModuleName + ".init.gen.h"), HeaderTool::GenerateModuleHeader(Module));
	}
	catch (const std::exception& Error)
	{
		std::cerr << Error.what() << "\n";
		return 1;
	}
	return 0;
}
