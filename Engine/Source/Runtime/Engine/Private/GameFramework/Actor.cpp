/*
 * Resolves an actor's level and world through its outer, and lets that world handle destruction
 * when there is one.
 */
#include "GameFramework/Actor.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "Templates/Casts.h"

IMPLEMENT_INTRINSIC_CLASS(AActor, TEXT("/Script/Engine"), {})

AActor::AActor(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

ULevel* AActor::GetLevel() const
{
	return Cast<ULevel>(GetOuter());
}

UWorld* AActor::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	const ULevel* Level = GetLevel();
	// A dying level's world may be going too, so OwningWorld is not read.
	if (!Level || Level->HasAnyFlags(RF_BeginDestroyed) || Level->IsUnreachable())
	{
		return nullptr;
	}
	return Level->OwningWorld;
}

bool AActor::Destroy()
{
	if (IsGarbage())
	{
		return true;
	}
	UWorld* World = GetWorld();
	if (World && World->DestroyActor(this))
	{
		return true;
	}
	// Without a world, or when DestroyActor returns false, the actor is still marked here.
	MarkAsGarbage();
	return true;
}
