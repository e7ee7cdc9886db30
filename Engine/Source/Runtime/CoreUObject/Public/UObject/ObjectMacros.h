/*
 * Bit flags for objects, classes, properties, functions, structs and packages are defined here,
 * together with the macros that mark reflected C++ declarations. Most flag sets get typed
 * operators, so that a combined value keeps its enum type and can be stored back without a cast.
 * The reflected types hold these values as masks and test them with bitwise and. The marker macros
 * vanish during compilation, while GENERATED_BODY expands to a name built from the file and line,
 * which generated code must define.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

/* Scoped enums have no built-in bitwise operators, so these work on the underlying integer and
   convert back. EnumHasAnyFlags needs just one shared bit: flags 5 tested against 6 share bit 4
   and give true. An empty Contains gives false. */
#define ENUM_CLASS_FLAGS(Enum)                                                                                         \
	inline constexpr Enum operator|(Enum A, Enum B)                                                                    \
	{                                                                                                                  \
		return Enum(std::underlying_type_t<Enum>(A) | std::underlying_type_t<Enum>(B));                                \
	}                                                                                                                  \
	inline constexpr Enum operator&(Enum A, Enum B)                                                                    \
	{                                                                                                                  \
		return Enum(std::underlying_type_t<Enum>(A) & std::underlying_type_t<Enum>(B));                                \
	}                                                                                                                  \
	inline constexpr Enum operator~(Enum A)                                                                            \
	{                                                                                                                  \
		return Enum(~std::underlying_type_t<Enum>(A));                                                                 \
	}                                                                                                                  \
	inline Enum& operator|=(Enum& A, Enum B)                                                                           \
	{                                                                                                                  \
		return A = A | B;                                                                                              \
	}                                                                                                                  \
	inline Enum& operator&=(Enum& A, Enum B)                                                                           \
	{                                                                                                                  \
		return A = A & B;                                                                                              \
	}                                                                                                                  \
	inline constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)                                                   \
	{                                                                                                                  \
		return (std::underlying_type_t<Enum>(Flags) & std::underlying_type_t<Enum>(Contains)) != 0;                    \
	}

/** Flags kept on each object. */
enum EObjectFlags : uint32
{
	/* These bits live in UObject::ObjectFlags. They are separate from EInternalObjectFlags, so the
	   same number means different things in the two sets. */
	RF_NoFlags = 0,
	RF_Public = 0x00000001,
	RF_Standalone = 0x00000002,
	RF_Transactional = 0x00000008,
	RF_ClassDefaultObject = 0x00000010,
	RF_ArchetypeObject = 0x00000020,
	RF_Transient = 0x00000040,
	RF_BeginDestroyed = 0x00008000,
	RF_FinishDestroyed = 0x00010000,
};
/* Without this overload, the built-in operator would yield an integer, which does not convert
   implicitly to EObjectFlags, and the assignment in UObject::SetFlags would not compile. */
inline constexpr EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
	return EObjectFlags(uint32(A) | uint32(B));
}
/* The result is still an unscoped enum, so callers such as HasAnyFlags can compare it with 0
   directly. */
inline constexpr EObjectFlags operator&(EObjectFlags A, EObjectFlags B)
{
	return EObjectFlags(uint32(A) & uint32(B));
}
/* UObject::ClearFlags relies on this to keep the other bits: 0x41 (public and transient) with
   transient cleared is 0x41 & ~0x40 = 0x01. */
inline constexpr EObjectFlags operator~(EObjectFlags A)
{
	return EObjectFlags(~uint32(A));
}

/** Flags the object array keeps for the garbage collector. */
enum class EInternalObjectFlags : uint32
{
	None = 0,
	/** Marked for destruction; weak references no longer resolve, strong ones are cleared by the collector. */
	Garbage = 1u << 0,
	/** Found unreachable by the running collection; about to be destroyed. */
	Unreachable = 1u << 1,
	/** Kept alive regardless of references. */
	RootSet = 1u << 2,
};
ENUM_CLASS_FLAGS(EInternalObjectFlags)

enum EClassFlags : uint32
{
	/* CLASS_Inherit below is a mask, not a flag of its own. It comes to 0x20E, so abstract, native
	   and intrinsic lie outside it. Adding a flag to the enum does not make it inherited unless it
	   also joins that mask. */
	CLASS_None = 0,
	CLASS_Abstract = 0x00000001,
	CLASS_DefaultConfig = 0x00000002,
	CLASS_Config = 0x00000004,
	CLASS_Transient = 0x00000008,
	CLASS_Native = 0x00000080,
	CLASS_NotPlaceable = 0x00000200,
	CLASS_RequiredAPI = 0x00100000,
	CLASS_CompiledFromBlueprint = 0x00040000,
	CLASS_Intrinsic = 0x10000000,
	CLASS_Constructed = 0x20000000,
	/** Flags a class takes from its super class. */
	CLASS_Inherit = CLASS_Transient | CLASS_Config | CLASS_NotPlaceable | CLASS_DefaultConfig,
};
inline constexpr EClassFlags operator|(EClassFlags A, EClassFlags B)
{
	return EClassFlags(uint32(A) | uint32(B));
}
/* Masking super class flags of 0x84 (native and config) with CLASS_Inherit gives 0x04, so only
   config remains. This set has no typed complement operator, so an expression using ~ yields an
   integer and needs a cast before it is stored. */
inline constexpr EClassFlags operator&(EClassFlags A, EClassFlags B)
{
	return EClassFlags(uint32(A) & uint32(B));
}

enum EPropertyFlags : uint64
{
	/* The underlying type must stay 64 bits wide, because the native access specifiers occupy bits
	   52 to 54. */
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001,
	CPF_ConstParm = 0x0000000000000002,
	CPF_BlueprintVisible = 0x0000000000000004,
	CPF_ExportObject = 0x0000000000000008,
	CPF_BlueprintReadOnly = 0x0000000000000010,
	CPF_Net = 0x0000000000000020,
	CPF_EditFixedSize = 0x0000000000000040,
	CPF_Parm = 0x0000000000000080,
	CPF_OutParm = 0x0000000000000100,
	CPF_ZeroConstructor = 0x0000000000000200,
	CPF_ReturnParm = 0x0000000000000400,
	CPF_DisableEditOnTemplate = 0x0000000000000800,
	CPF_Transient = 0x0000000000002000,
	CPF_Config = 0x0000000000004000,
	CPF_DisableEditOnInstance = 0x0000000000010000,
	CPF_EditConst = 0x0000000000020000,
	CPF_SaveGame = 0x0000000001000000,
	CPF_ReferenceParm = 0x0000000008000000,
	CPF_BlueprintAssignable = 0x0000000010000000,
	CPF_BlueprintCallable = 0x0000000040000000,
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000,
};
/* Going through uint64 matters here: a uint32 cast, as the other sets use, would silently drop the
   access specifier bits. */
inline constexpr EPropertyFlags operator|(EPropertyFlags A, EPropertyFlags B)
{
	return EPropertyFlags(uint64(A) | uint64(B));
}
inline constexpr EPropertyFlags operator&(EPropertyFlags A, EPropertyFlags B)
{
	return EPropertyFlags(uint64(A) & uint64(B));
}
inline constexpr EPropertyFlags operator~(EPropertyFlags A)
{
	return EPropertyFlags(~uint64(A));
}

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Final = 0x00000001,
	FUNC_BlueprintAuthorityOnly = 0x00000004,
	FUNC_Net = 0x00000040,
	FUNC_Native = 0x00000400,
	FUNC_Event = 0x00000800,
	FUNC_Static = 0x00002000,
	FUNC_MulticastDelegate = 0x00004000,
	FUNC_Public = 0x00020000,
	FUNC_Private = 0x00040000,
	FUNC_Protected = 0x00080000,
	FUNC_Delegate = 0x00100000,
	FUNC_HasOutParms = 0x00400000,
	FUNC_BlueprintCallable = 0x04000000,
	FUNC_BlueprintEvent = 0x08000000,
	FUNC_BlueprintPure = 0x10000000,
	FUNC_Const = 0x40000000,
};
/* Function tables take an EFunctionFlags field, so this lets a combination be written there
   without a cast. */
inline constexpr EFunctionFlags operator|(EFunctionFlags A, EFunctionFlags B)
{
	return EFunctionFlags(uint32(A) | uint32(B));
}
/* UFunction uses this for two different tests. With flags 0x20400 (native and public) and a query
   of 0x2400 (native and static), the result is 0x400: nonzero, so HasAnyFunctionFlags is true, but
   unequal to the query, so HasAllFunctionFlags is false. */
inline constexpr EFunctionFlags operator&(EFunctionFlags A, EFunctionFlags B)
{
	return EFunctionFlags(uint32(A) & uint32(B));
}

enum EStructFlags : uint32
{
	/* No typed operators exist for this set, so combining flags yields an integer. That fits the
	   uint32 StructFlags of FStructParams, but storing it in UScriptStruct::StructFlags takes a
	   cast. */
	STRUCT_NoFlags = 0,
	STRUCT_Native = 0x00000001,
	STRUCT_IdenticalNative = 0x00000002,
	STRUCT_Atomic = 0x00000010,
	STRUCT_Immutable = 0x00000020,
	STRUCT_RequiredAPI = 0x00000200,
};

enum EPackageFlags : uint32
{
	/* As with the struct flags, a combination is a plain integer, matching the uint32 PackageFlags
	   in FPackageParams. */
	PKG_None = 0,
	PKG_NewlyCreated = 0x00000001,
	PKG_CompiledIn = 0x00000010,
	PKG_ContainsScript = 0x00200000,
};

/** Placement tag: constructs an object in memory the object system allocated. */
enum class EInternal
{
};

/* Reflection markers. The header tool reads them; the compiler sees nothing. */
#define UCLASS(...)
/* The markers are variadic, so they take an empty list or many specifiers. The preprocessor
   discards the arguments, so the compiler does not catch a misspelled specifier. */
#define USTRUCT(...)
#define UENUM(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UMETA(...)
#define UPARAM(...)

#define BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
#define BODY_MACRO_COMBINE(A, B, C, D) BODY_MACRO_COMBINE_INNER(A, B, C, D)

/** Expands to the glue that the header tool generated for this line of this header. */
#define GENERATED_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
/* Both older spellings drop their arguments and resolve to the same _GENERATED_BODY name, with the
   line of the place where they are written. */
#define GENERATED_UCLASS_BODY(...) GENERATED_BODY()
#define GENERATED_USTRUCT_BODY(...) GENERATED_BODY()

#define NO_API
