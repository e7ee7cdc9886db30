/*
 * Creates a UClass at run time from a native or Blueprint parent plus a list of variables,
 * functions and default values. The setters only record what is wanted; Build does the work once:
 * it creates the class, lays the variables out behind the parent's memory, creates the functions,
 * links the class and finally applies the defaults to its default object. Each function body runs
 * through a lambda that wraps the raw parameter memory in an FBlueprintFrame, whose FindChecked
 * locates parameters by name.
 */
#include "Blueprint/BlueprintClassBuilder.h"

#include "UObject/ObjectHash.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// Rounds up to the next multiple of Alignment, which must be above zero: Align(13, 8) is 20 / 8 *
// 8 = 16, while 16 stays 16.
int32 Align(int32 Value, int32 Alignment)
{
	return (Value + Alignment - 1) / Alignment * Alignment;
}

/** A copy of a parameter property for a function of another owner, at the same offset. */
FProperty* CloneParameter(const FProperty* Source, UStruct* Owner)
{
	// Keeping name, flags and offset means that the clone reads the same buffer layout as the
	// source, so a caller can fill parameters through either function. The new Owner takes over
	// the property and deletes it.
	const FName Name = Source->GetFName();
	const EPropertyFlags Flags = Source->GetPropertyFlags();
	const int32 Offset = Source->GetOffset_ForInternal();
	if (CastField<FStrProperty>(Source))
	{
		return new FStrProperty(Owner, Name, Flags, Offset);
	}
	if (CastField<FBoolProperty>(Source))
	{
		return new FBoolProperty(Owner, Name, Flags, Offset);
	}
	if (CastField<FIntProperty>(Source))
	{
		return new FIntProperty(Owner, Name, Flags, Offset);
	}
	if (const FByteProperty* Byte = CastField<FByteProperty>(Source))
	{
		return new FByteProperty(Owner, Name, Flags, Offset, Byte->Enum);
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(Source))
	{
		return new FEnumProperty(Owner, Name, Flags, Offset, Enum->GetElementSize(), Enum->GetEnum());
	}
	// Tested before FObjectProperty because a class property also casts to that type; in the other
	// order the clone would lose its MetaClass.
	if (const FClassProperty* Class = CastField<FClassProperty>(Source))
	{
		return new FClassProperty(Owner, Name, Flags, Offset, Class->MetaClass);
	}
	if (const FObjectProperty* Object = CastField<FObjectProperty>(Source))
	{
		return new FObjectProperty(Owner, Name, Flags, Offset, Object->PropertyClass);
	}
	if (const FStructProperty* Struct = CastField<FStructProperty>(Source))
	{
		return new FStructProperty(Owner, Name, Flags, Offset, Struct->Struct);
	}
	if (const FMulticastInlineDelegateProperty* Delegate = CastField<FMulticastInlineDelegateProperty>(Source))
	{
		return new FMulticastInlineDelegateProperty(Owner, Name, Flags, Offset, Delegate->SignatureFunction);
	}
	checkf(false, TEXT("Parameter %s has a kind Blueprint functions cannot take"), *Name.ToString());
	return nullptr;
}
} // namespace

// Looks only at the function's own child properties. An unknown name is a programming error and
// trips the check instead of being reported to the caller.
const FProperty* FBlueprintFrame::FindChecked(FName ParameterName) const
{
	for (const FProperty* Property : Function->GetChildProperties())
	{
		if (Property->GetFName() == ParameterName)
		{
			return Property;
		}
	}
	checkf(false, TEXT("%s has no parameter %s"), *Function->GetName(), *ParameterName.ToString());
	return nullptr;
}

FBlueprintClassBuilder::FBlueprintClassBuilder(UClass* InParentClass, const FString& InClassName,
                                               const FString& InPackageName)
    : ParentClass(InParentClass)
    , ClassName(InClassName)
    , PackageName(InPackageName)
{
	// The parent must already be constructed, because Build copies its size, alignment,
	// constructor and flags.
	checkf(ParentClass && ParentClass->HasAnyClassFlags(CLASS_Constructed),
	       TEXT("Blueprint class %s needs a registered parent class"), *InClassName);
}

FBlueprintClassBuilder::~FBlueprintClassBuilder() = default;

FBlueprintClassBuilder& FBlueprintClassBuilder::SetAbstract(bool bInAbstract)
{
	bAbstract = bInAbstract;
	return *this;
}

// Stores a factory and not a property, since neither the owning class nor the offset is known
// before Build.
void FBlueprintClassBuilder::AddVariableProperty(FPropertyFactory Factory, int32 Size, int32 Alignment)
{
	Variables.push_back(FVariable{std::move(Factory), Size, Alignment});
}

FBlueprintClassBuilder& FBlueprintClassBuilder::ImplementEvent(FName EventName, FBlueprintFunctionBody Body)
{
	// ParentClass is searched together with its supers, so an event declared further up can be
	// implemented too.
	const UFunction* ParentEvent = ParentClass->FindFunctionByName(EventName);
	checkf(ParentEvent && ParentEvent->HasAnyFunctionFlags(FUNC_BlueprintEvent),
	       TEXT("%s declares no Blueprint event %s for %s to implement"), *ParentClass->GetName(),
	       *EventName.ToString(), *ClassName);
	// The parent's event supplies the parameters and flags. FUNC_Native is removed because the new
	// function runs a script body, and FUNC_Final because it would bar a further override.
	Functions.push_back(FFunctionSpec{EventName, ParentEvent,
	                                  EFunctionFlags(ParentEvent->FunctionFlags & ~(FUNC_Native | FUNC_Final)),
	                                  std::move(Body)});
	return *this;
}

// Signature only lends its parameters and may be null, in which case Build creates an event
// without any.
FBlueprintClassBuilder& FBlueprintClassBuilder::AddCustomEvent(FName EventName, const UFunction* Signature,
                                                               FBlueprintFunctionBody Body)
{
	Functions.push_back(FFunctionSpec{EventName, Signature,
	                                  FUNC_Event | FUNC_BlueprintEvent | FUNC_BlueprintCallable | FUNC_Public,
	                                  std::move(Body)});
	return *this;
}

const FProperty* FBlueprintClassBuilder::FindEditableDefault(UClass* Class, FName PropertyName)
{
	const FProperty* Property = Class->FindPropertyByName(PropertyName);
	checkf(Property, TEXT("%s has no property %s"), *Class->GetName(), *PropertyName.ToString());
	// Defaults follow the editor's rule: the property needs CPF_Edit and must have neither
	// CPF_EditConst nor CPF_DisableEditOnTemplate.
	checkf(Property->HasAnyPropertyFlags(CPF_Edit) &&
	           !Property->HasAnyPropertyFlags(CPF_EditConst | CPF_DisableEditOnTemplate),
	       TEXT("%s of %s cannot be edited on class defaults"), *PropertyName.ToString(), *Class->GetName());
	return Property;
}

UClass* FBlueprintClassBuilder::Build()
{
	// A builder works once, because Build moves the function bodies out of the recorded specs.
	checkf(!bBuilt, TEXT("Blueprint class %s was built twice"), *ClassName);
	bBuilt = true;
	UPackage* Package = CreatePackage(*PackageName);
	UClass* Class = UObjectInternal::NewReflectionObject<UClass>(Package, FName(ClassName), RF_Public | RF_Standalone);
	Class->SetSuperStruct(ParentClass);
	// CLASS_Constructed lets the result serve as the parent of another builder. Only the flags in
	// CLASS_Inherit pass down, so an abstract parent does not by itself make this class abstract
	// unless that mask says so.
	Class->ClassFlags = CLASS_CompiledFromBlueprint | CLASS_Constructed | (ParentClass->ClassFlags & CLASS_Inherit) |
	                    (bAbstract ? CLASS_Abstract : CLASS_None);
	Class->ClassConstructor = ParentClass->ClassConstructor;
	Class->ClassAddReferencedObjects = ParentClass->ClassAddReferencedObjects;
	Class->ClassWithin = ParentClass->ClassWithin;
	Class->ClassConfigName = ParentClass->ClassConfigName;

	int32 Size = ParentClass->GetPropertiesSize();
	int32 MinAlignment = ParentClass->GetMinAlignment();
	for (FVariable& Variable : Variables)
	{
		// Each variable starts at the next offset its alignment allows. After a parent of 40
		// bytes, a 4-byte variable sits at 40, and a 16-byte one aligned to 8 moves from 44 to 48
		// and ends at 64.
		Size = Align(Size, Variable.Alignment);
		Class->AddCppProperty(Variable.Factory(Class, Size));
		Size += Variable.Size;
		MinAlignment = std::max(MinAlignment, Variable.Alignment);
	}
	// The total is rounded up to the strictest alignment of the parent and all variables.
	Class->SetPropertiesSize(Align(Size, MinAlignment));
	Class->SetMinAlignment(MinAlignment);

	for (FFunctionSpec& Spec : Functions)
	{
		UFunction* Function =
		    UObjectInternal::NewReflectionObject<UFunction>(Class, Spec.Name, RF_Public | RF_Standalone);
		Function->FunctionFlags = Spec.Flags;
		if (const UFunction* Source = Spec.ParameterSource)
		{
			for (const FProperty* Parameter : Source->GetChildProperties())
			{
				Function->AddCppProperty(CloneParameter(Parameter, Function));
			}
			// The sizes must match the source along with the offsets, since callers allocate
			// ParmsSize bytes and InitializeStruct clears PropertiesSize bytes.
			Function->ParmsSize = Source->ParmsSize;
			Function->SetPropertiesSize(Source->GetPropertiesSize());
			Function->SetMinAlignment(Source->GetMinAlignment());
		}
		Function->StaticLink();
		Function->FinishParameters();
		FBlueprintFunctionBody Body = std::move(Spec.Body);
		// The lambda holds its own copy of the body and a plain pointer to the function, so the
		// body does not depend on the builder's lifetime.
		Function->ScriptBody = [Function, Body](UObject* Self, void* Parms)
		{
			FBlueprintFrame Frame(Function, Parms);
			Body(Self, Frame);
		};
		Class->AddFunctionToFunctionMap(Function, Spec.Name);
	}
	// Linking comes before the default object is created and before the defaults run, because
	// property lookup by name sees only linked properties.
	Class->StaticLink();

	UObject* DefaultObject = Class->GetDefaultObject();
	for (const auto& ApplyDefault : Defaults)
	{
		ApplyDefault(Class, DefaultObject);
	}
	return Class;
}
