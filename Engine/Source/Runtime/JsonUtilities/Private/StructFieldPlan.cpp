#include "StructFieldPlan.h"

#include "Dom/JsonObject.h"
#include "PropertyNameText.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
/** Keeps only the kind of a value: a container is kept empty, a scalar whole. */
class FKindOnlyFilter final : public IJsonReadFilter
{
public:
	const IJsonReadFilter* FilterMember(std::u16string_view Name) const override { return nullptr; }
	const IJsonReadFilter* FilterElement(int32 Index) const override { return nullptr; }
};

const FKindOnlyFilter KindOnly;

/** What a field other than a nested struct reads: a scalar, or an array's first element and whether there is more. */
class FValueFieldFilter final : public IJsonReadFilter
{
public:
	const IJsonReadFilter* FilterMember(std::u16string_view Name) const override { return nullptr; }
	const IJsonReadFilter* FilterElement(int32 Index) const override { return Index < 2 ? &KindOnly : nullptr; }
};

const FValueFieldFilter ValueField;
} // namespace

FStructFieldPlan::FStructFieldPlan(const UStruct* Struct)
{
	Fields.reserve(static_cast<size_t>(Struct->GetPropertyLink().Num()));
	for (const FProperty* Property : Struct->GetPropertyLink())
	{
		std::unique_ptr<FStructFieldPlan> Nested;
		Fields.push_back(PlanField(Property, Nested));
		if (Nested)
		{
			NestedPlans.push_back(MoveTemp(Nested));
		}
	}
}

FFieldPlan FStructFieldPlan::PlanField(const FProperty* Property, std::unique_ptr<FStructFieldPlan>& OutNested)
{
	FFieldPlan Field{Property, GetPropertyNameText(Property), EFieldKind::TextImport, nullptr, nullptr};
	if (CastField<FStrProperty>(Property))
	{
		Field.Kind = EFieldKind::Text;
	}
	else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
	{
		OutNested = std::make_unique<FStructFieldPlan>(StructProperty->Struct);
		Field.Kind = EFieldKind::Struct;
		Field.StructProperty = StructProperty;
		Field.Nested = OutNested.get();
	}
	return Field;
}

const IJsonReadFilter* FStructFieldPlan::FilterMember(std::u16string_view Name) const
{
	for (const FFieldPlan& Field : Fields)
	{
		if (FJsonObject::NamesEqual(Field.Name, Name))
		{
			return Field.Nested ? static_cast<const IJsonReadFilter*>(Field.Nested) : &ValueField;
		}
	}
	return nullptr;
}

const IJsonReadFilter* FStructFieldPlan::FilterElement(int32 Index) const
{
	// The first element fills the struct as the value itself would; a second only tells that there is more.
	if (Index == 0)
	{
		return this;
	}
	return Index == 1 ? &KindOnly : nullptr;
}
