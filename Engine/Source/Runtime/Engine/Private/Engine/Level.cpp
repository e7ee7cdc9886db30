/*
 * Tells the garbage collector what a level keeps alive.
 */
#include "Engine/Level.h"

#include "Engine/World.h"
#include "GameFramework/WorldSettings.h"
#include "UObject/GCObject.h"

IMPLEMENT_INTRINSIC_CLASS(ULevel, TEXT("/Script/Engine"), {})

ULevel::ULevel(const FObjectInitializer& ObjectInitializer)
    : UObject(ObjectInitializer)
{
}

void ULevel::AddReferencedObjects(UObject* This, FReferenceCollector& Collector)
{
	ULevel* Level = static_cast<ULevel*>(This);
	Collector.AddReferencedObjects(Level->Actors);
	Collector.AddReferencedObject(Level->WorldSettings);
	// World and level reference each other, so neither goes while the other is reachable from
	// elsewhere.
	Collector.AddReferencedObject(Level->OwningWorld);
}
