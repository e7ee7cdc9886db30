#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundBase.h"

/** A sound asset of recorded audio, the concrete sound class content makes its music from. */
class ENGINE_API USoundWave : public USoundBase
{
	DECLARE_CLASS_INTRINSIC(USoundWave, USoundBase, CLASS_None, TEXT("/Script/Engine"))

public:
	explicit USoundWave(const FObjectInitializer& ObjectInitializer = FObjectInitializer::Get());
};
