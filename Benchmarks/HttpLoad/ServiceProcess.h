#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

/**
 * The school service in a process of its own, as the real one runs on a machine of its own: it
 * shares no allocator, lock or thread with the client being measured. The child serves two
 * services on loopback, one whose answers wait for a delay and one that answers at once, both
 * with the given number of numbered pupils ("pupil-N", password "secret-N", Id N+1) and the
 * sample pupils.
 */
class FServiceProcess
{
public:
	FServiceProcess() = default;
	~FServiceProcess();
	FServiceProcess(const FServiceProcess&) = delete;
	FServiceProcess& operator=(const FServiceProcess&) = delete;

	/** Forks the child, which waits for Start. Call before the process starts any thread. */
	bool Fork();
	/** Starts the child's services with the key; false when they did not start. */
	bool Start(const std::string& ServiceKey, int Pupils, int Workers, std::chrono::milliseconds Delay);
	/** "http://127.0.0.1:<port>" of the delayed or the immediate service, followed by Path. */
	std::string GetUrl(bool bDelayed, const std::string& Path) const;
	/** Lets the child stop; it prints what its services saw, and this waits for it. */
	void Stop();

private:
	[[noreturn]] static void RunChild(int Input, int Output);

	pid_t Child = -1;
	int ToChild = -1;
	int FromChild = -1;
	int DelayedPort = -1;
	int ImmediatePort = -1;
};
