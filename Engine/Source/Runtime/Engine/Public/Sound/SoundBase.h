#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

/** Base of every sound asset; abstract. Nothing plays here: the engine has no audio. */
class ENGINE_API USoundBase : public UObject
{
	DECLARE_CLASS_INTRINSIC(USoundBase, UObject, CLASS_Abstract, TEXT("/Script/Engine"))

public:
	explicit USoundBase(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
};
