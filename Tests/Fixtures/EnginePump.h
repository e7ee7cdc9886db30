#pragma once

#include "CoreMinimal.h"

/**
 * Runs engine frames as the game loop does (GEngineLoop.Tick) until Done holds or the time limit
 * passes, so that a bug fails the test instead of hanging it. Returns whether Done held.
 */
bool TickEngineUntil(const TFunction<bool()>& Done, double TimeLimitSeconds = 30.0);

/** Runs engine frames for a while: for checks that something does not happen. */
void TickEngineFor(double Seconds);

/**
 * Waits, running no engine frame, until Done holds or the time limit passes: for work that other
 * threads finish while the game thread stands still. Returns whether Done held.
 */
bool WaitWithoutTicking(const TFunction<bool()>& Done, double TimeLimitSeconds = 30.0);
