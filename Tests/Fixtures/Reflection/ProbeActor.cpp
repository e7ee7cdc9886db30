/*
 * Counts each world query, then answers as the base actor does.
 */
#include "Reflection/ProbeActor.h"

UWorld* AProbeActor::GetWorld() const
{
	++WorldQueries;
	return AActor::GetWorld();
}
