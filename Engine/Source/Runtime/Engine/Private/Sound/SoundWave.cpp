/*
 * Registers the concrete sound class, which adds no state to USoundBase.
 */
#include "Sound/SoundWave.h"

IMPLEMENT_INTRINSIC_CLASS(USoundWave, TEXT("/Script/Engine"), {})

USoundWave::USoundWave(const FObjectInitializer& ObjectInitializer)
    : USoundBase(ObjectInitializer)
{
}
