#pragma once

// Everything the header tool's generated .gen.cpp files need.
#include "Templates/Casts.h"
#include "UObject/Class.h"
#include "UObject/CodeGen.h"
#include "UObject/CompiledInRegistration.h"
#include "UObject/Package.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstddef>
