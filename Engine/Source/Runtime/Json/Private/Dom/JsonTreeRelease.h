#pragma once

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

#include <vector>

/**
 * Frees JSON trees without recursion, so that a document nested a hundred thousand levels deep does
 * not overflow the stack when it goes away: containers that nothing else holds hand their nested
 * containers to a work list before they are freed, so each free is shallow.
 */
struct FJsonTreeRelease
{
	static bool IsContainer(const TSharedPtr<FJsonValue>& Value)
	{
		return Value && (Value->Type == EJson::Array || Value->Type == EJson::Object);
	}

	/** The projection that takes an object member's value, for TakeContainers. */
	static TSharedPtr<FJsonValue>& MemberValue(FJsonObjectMember& Member) { return Member.Value; }

	/** Moves the nested containers of Values into Pending. */
	template <typename RangeType, typename ProjectionType>
	static void TakeContainers(RangeType& Values, ProjectionType Projection,
	                           std::vector<TSharedPtr<FJsonValue>>& Pending)
	{
		for (auto& Element : Values)
		{
			TSharedPtr<FJsonValue>& Value = Projection(Element);
			if (IsContainer(Value))
			{
				Pending.push_back(MoveTemp(Value));
			}
		}
	}

	/** Frees everything in Pending, flattening nested containers into it as it goes. */
	static void ReleaseAll(std::vector<TSharedPtr<FJsonValue>>& Pending);
};
