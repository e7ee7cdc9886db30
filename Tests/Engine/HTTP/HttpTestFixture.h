#pragma once

#include "CoreMinimal.h"
#include "EnginePump.h"
#include "HAL/PlatformMisc.h"
#include "Http.h"
#include "ObjectTestFixture.h"
#include "SchoolService.h"
#include "ScopedSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/** What one request's completion delivered. */
struct FCompletion
{
	int32 Calls = 0;
	FHttpRequestPtr Request;
	FHttpResponsePtr Response;
	bool bConnected = false;
	bool bOnGameThread = false;
};

/**
 * A started engine and a local service to talk to; settings changed through Settings are put back
 * after each test.
 */
class FHttpTest : public FObjectTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** The service's URL for Path. */
	FString Url(const char* Path) const;
	/** A request whose completion is recorded into Out; Out must outlive the request's completion. */
	static FHttpRequestRef MakeRequest(const FString& URL, const TCHAR* Verb, FCompletion& Out);
	/** Ticks the engine until the completion has run (or a generous time limit passed). */
	static bool WaitFor(const FCompletion& Completion);
	static std::string BodyOf(const FHttpResponsePtr& Response);

	FScopedSettings Settings;
	std::unique_ptr<FSchoolService> Service;
};
