#pragma once

#include "CoreMinimal.h"
#include "Serialization/JsonReadFilter.h"

#include <memory>
#include <string_view>
#include <vector>

class FProperty;
class FStructProperty;
class UStruct;
class FStructFieldPlan;

/** How a field takes a JSON value. */
enum class EFieldKind : uint8
{
	/** An FString: the text rules. */
	Text,
	/** A nested struct: filled from an object, or imported from a string. */
	Struct,
	/** Anything else: a scalar's text through the property's own text import. */
	TextImport,
};

/** One field of a struct as the converter sees it. */
struct FFieldPlan
{
	const FProperty* Property;
	std::u16string_view Name;
	EFieldKind Kind;
	/** Set for Struct fields. */
	const FStructProperty* StructProperty;
	const FStructFieldPlan* Nested;
};

/**
 * A struct's fields in declaration order, each with its name's text and its kind, worked out once per
 * conversion so that filling looks nothing up per value.
 *
 * It is also the read filter that keeps of a JSON text only what filling this struct looks at: the
 * members that name one of its fields, and of each such value what that field's conversion reads.
 * Of an object it keeps the members only for a nested struct field; of an array the first element
 * and whether there is a second. Filling from a tree read with this filter gives what the whole
 * tree gives.
 */
class FStructFieldPlan final : public IJsonReadFilter
{
public:
	explicit FStructFieldPlan(const UStruct* Struct);
	/** The plan of a single property, whose nested plan (if any) OutNested keeps. */
	static FFieldPlan PlanField(const FProperty* Property, std::unique_ptr<FStructFieldPlan>& OutNested);

	const std::vector<FFieldPlan>& GetFields() const { return Fields; }

	const IJsonReadFilter* FilterMember(std::u16string_view Name) const override;
	const IJsonReadFilter* FilterElement(int32 Index) const override;

private:
	std::vector<FFieldPlan> Fields;
	std::vector<std::unique_ptr<FStructFieldPlan>> NestedPlans;
};
