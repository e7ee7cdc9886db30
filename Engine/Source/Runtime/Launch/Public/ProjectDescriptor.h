#pragma once

#include "CoreMinimal.h"

/** One module of the project, as the project file lists it. */
struct FModuleDescriptor
{
	FString Name;
	FString Type;
	FString LoadingPhase;
};

/** What the engine reads from the project file (<Project>.uproject, JSON): the modules to load. */
struct FProjectDescriptor
{
	TArray<FModuleDescriptor> Modules;

	/** Reads the descriptor text; false with OutError (naming what is wrong) when it is not a valid descriptor. */
	static bool Parse(const FString& Text, FProjectDescriptor& OutDescriptor, FString& OutError);
	/** Reads the file; false with OutError when it cannot be read or parsed. */
	static bool Load(const FString& Path, FProjectDescriptor& OutDescriptor, FString& OutError);
};
