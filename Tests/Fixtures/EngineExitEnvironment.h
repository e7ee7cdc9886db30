#pragma once

#include <gtest/gtest.h>

/**
 * Shuts the engine down once every test of the process has run, as the game does when it quits,
 * so that the HTTP thread and the modules end before the process does. A suite registers it with
 * testing::AddGlobalTestEnvironment at static initialisation.
 */
class FEngineExitEnvironment final : public testing::Environment
{
public:
	void TearDown() override;
};
