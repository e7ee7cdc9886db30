/*
 * Registers the abstract sound class; its constructor just forwards to UObject.
 */
#include "Sound/SoundBase.h"

IMPLEMENT_INTRINSIC_CLASS(USoundBase, TEXT("/Script/Engine"), {})

USoundBase::USoundBase(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}
