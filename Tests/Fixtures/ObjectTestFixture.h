#pragma once

#include "EngineTestEnvironment.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

/** A started engine; objects a test leaves behind are collected after it. */
class FObjectTest : public testing::Test
{
protected:
	static void SetUpTestSuite() { FEngineTestEnvironment::EnsureStarted(); }
	void TearDown() override { CollectGarbage(); }
};
