/*
 * Gives storage to the static map-loading delegates shared through FCoreUObjectDelegates.
 */
#include "UObject/UObjectGlobals.h"

FCoreUObjectDelegates::FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMap;
FCoreUObjectDelegates::FPostLoadMapDelegate FCoreUObjectDelegates::PostLoadMapWithWorld;
