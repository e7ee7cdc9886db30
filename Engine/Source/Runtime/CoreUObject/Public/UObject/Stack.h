/*
 * Carries the arguments of a reflected call from the caller's raw parameter block into typed
 * locals of a native function. DECLARE_FUNCTION and DEFINE_FUNCTION fix the entry point's
 * signature, and the P_GET macros used in its body each declare a local and advance the frame by
 * one parameter. The frame's cursor only moves forward, so the macros must follow the order of the
 * function's child properties.
 */
#pragma once

#include "UObject/Class.h"
#include "UObject/UnrealType.h"

/**
 * A call frame of a reflected function. Native entry points read their parameters from it in
 * declaration order: each step copies the next parameter out of the caller's parameter block.
 */
class COREUOBJECT_API FFrame
{
public:
	FFrame(UObject* InObject, UFunction* InNode, void* InLocals)
	    : Node(InNode)
	    , Object(InObject)
	    , Locals(static_cast<uint8*>(InLocals))
	{
	}

	/** Copies the next parameter into Result. */
	template <typename TPropertyType>
	void StepCompiledIn(void* Result)
	{
		/* Fetched once and kept, because a second call would move on to the following parameter. */
		FProperty* Property = NextParameter();
		checkf(CastField<TPropertyType>(Property), TEXT("Parameter %s of %s is not of the type its entry point reads"),
		       *Property->GetName(), *Node->GetName());
		/* For types such as FString this assigns instead of constructing, so Result must already
		   hold a constructed value. */
		Property->CopySingleValue(Result, Property->ContainerPtrToValuePtr<void>(Locals));
	}
	/** The next parameter in place, for parameters the function may write to. */
	template <typename TPropertyType, typename ValueType>
	ValueType& StepCompiledInRef()
	{
		FProperty* Property = NextParameter();
		/* The reference points into the caller's block, so writes show up there and it is valid
		   only as long as that block. */
		return *Property->ContainerPtrToValuePtr<ValueType>(Locals);
	}

	UFunction* Node;
	UObject* Object;
	uint8* Locals;

private:
	FProperty* NextParameter()
	{
		const TArray<FProperty*>& Parameters = Node->GetChildProperties();
		/* With two child properties, calls hand out indices 0 and 1, and a third call fails here. */
		checkf(NextParameterIndex < Parameters.Num(), TEXT("%s reads more parameters than it declares"),
		       *Node->GetName());
		return Parameters[NextParameterIndex++];
	}
	int32 NextParameterIndex = 0;
};

#define RESULT_PARAM Z_Param__Result
#define RESULT_DECL void* const RESULT_PARAM
#define DECLARE_FUNCTION(func) static void func(UObject* Context, FFrame& Stack, RESULT_DECL)
#define DEFINE_FUNCTION(func) void func(UObject* Context, FFrame& Stack, RESULT_DECL)

#define P_GET_PROPERTY(PropertyType, ParamName)                                                                        \
	PropertyType::TCppType ParamName = PropertyType::TCppType();                                                       \
	Stack.StepCompiledIn<PropertyType>(&ParamName);
#define P_GET_UBOOL(ParamName)                                                                                         \
	bool ParamName = false;                                                                                            \
	Stack.StepCompiledIn<FBoolProperty>(&ParamName);
#define P_GET_OBJECT(ObjectType, ParamName)                                                                            \
	ObjectType* ParamName = nullptr;                                                                                   \
	Stack.StepCompiledIn<FObjectProperty>(&ParamName);
#define P_GET_STRUCT(StructType, ParamName)                                                                            \
	StructType ParamName;                                                                                              \
	Stack.StepCompiledIn<FStructProperty>(&ParamName);
/* The property's element size decides how many bytes are copied, so EnumType must have the same
   size as the property's underlying type. */
#define P_GET_ENUM(EnumType, ParamName)                                                                                \
	EnumType ParamName = EnumType(0);                                                                                  \
	Stack.StepCompiledIn<FEnumProperty>(&ParamName);
#define P_FINISH
#define P_THIS_CAST(ClassType) static_cast<ClassType*>(Context)
/* Needs a ThisClass typedef in scope; the cast does no runtime check of Context. */
#define P_THIS P_THIS_CAST(ThisClass)
#define P_NATIVE_BEGIN
#define P_NATIVE_END
