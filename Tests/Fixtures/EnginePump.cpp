#include "EnginePump.h"

#include "HAL/PlatformMisc.h"
#include "LaunchEngineLoop.h"

namespace
{
/** About a frame of a fast game; short enough to keep tests quick, long enough not to spin. */
constexpr float FrameSeconds = 0.002f;
} // namespace

bool TickEngineUntil(const TFunction<bool()>& Done, double TimeLimitSeconds)
{
	const double Deadline = FPlatformTime::Seconds() + TimeLimitSeconds;
	while (!Done())
	{
		if (FPlatformTime::Seconds() > Deadline)
		{
			return false;
		}
		GEngineLoop.Tick();
		FPlatformProcess::Sleep(FrameSeconds);
	}
	return true;
}

void TickEngineFor(double Seconds)
{
	TickEngineUntil([]() { return false; }, Seconds);
}

bool WaitWithoutTicking(const TFunction<bool()>& Done, double TimeLimitSeconds)
{
	const double Deadline = FPlatformTime::Seconds() + TimeLimitSeconds;
	while (!Done())
	{
		if (FPlatformTime::Seconds() > Deadline)
		{
			return false;
		}
		FPlatformProcess::Sleep(FrameSeconds);
	}
	return true;
}
