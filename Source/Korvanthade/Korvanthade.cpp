/*
 * Registers the game's primary module, using the default module implementation.
 */
#include "Korvanthade.h"

#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, Korvanthade, "Korvanthade");
