/*
 * Runs the school service in a forked child that the parent steers over two pipes. The calls go
 * Fork, Start, GetUrl, Stop: Start sends the settings and the key down one pipe and reads two port
 * numbers back from the other. The child then blocks on its input, and the parent closing its end
 * is the signal to finish.
 */
#include "ServiceProcess.h"

#include "SchoolService.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Travels as raw bytes, since both ends are the same program; KeyLength tells the child how many
// key bytes follow.
struct FStartMessage
{
	int Pupils;
	int Workers;
	int DelayMilliseconds;
	int KeyLength;
};

// A pipe may hand over fewer bytes than asked, hence the loop; end of file before Size bytes
// counts as failure.
bool ReadAll(int File, void* Data, size_t Size)
{
	char* Bytes = static_cast<char*>(Data);
	while (Size > 0)
	{
		const ssize_t Read = ::read(File, Bytes, Size);
		if (Read <= 0)
		{
			return false;
		}
		Bytes += Read;
		Size -= static_cast<size_t>(Read);
	}
	return true;
}

bool WriteAll(int File, const void* Data, size_t Size)
{
	const char* Bytes = static_cast<const char*>(Data);
	while (Size > 0)
	{
		const ssize_t Written = ::write(File, Bytes, Size);
		if (Written <= 0)
		{
			return false;
		}
		Bytes += Written;
		Size -= static_cast<size_t>(Written);
	}
	return true;
}
} // namespace

FServiceProcess::~FServiceProcess()
{
	Stop();
}

bool FServiceProcess::Fork()
{
	int Down[2];
	int Up[2];
	if (::pipe(Down) != 0 || ::pipe(Up) != 0)
	{
		return false;
	}
	Child = ::fork();
	if (Child < 0)
	{
		return false;
	}
	// Each side closes the ends it doesn't use. A child still holding Down[1] would never see end
	// of file on Down[0].
	if (Child == 0)
	{
		::close(Down[1]);
		::close(Up[0]);
		RunChild(Down[0], Up[1]);
	}
	::close(Down[0]);
	::close(Up[1]);
	ToChild = Down[1];
	FromChild = Up[0];
	return true;
}

bool FServiceProcess::Start(const std::string& ServiceKey, int Pupils, int Workers, std::chrono::milliseconds Delay)
{
	const FStartMessage Message{Pupils, Workers, static_cast<int>(Delay.count()), static_cast<int>(ServiceKey.size())};
	int Ports[2] = {-1, -1};
	if (!WriteAll(ToChild, &Message, sizeof(Message)) || !WriteAll(ToChild, ServiceKey.data(), ServiceKey.size()) ||
	    !ReadAll(FromChild, Ports, sizeof(Ports)))
	{
		return false;
	}
	DelayedPort = Ports[0];
	ImmediatePort = Ports[1];
	return DelayedPort > 0 && ImmediatePort > 0;
}

std::string FServiceProcess::GetUrl(bool bDelayed, const std::string& Path) const
{
	return "http://127.0.0.1:" + std::to_string(bDelayed ? DelayedPort : ImmediatePort) + Path;
}

void FServiceProcess::Stop()
{
	// Covers a child never forked and one already stopped, so the destructor does nothing after an
	// explicit Stop.
	if (Child <= 0)
	{
		return;
	}
	::close(ToChild);
	::close(FromChild);
	// The pipes must be closed before this wait: the child leaves its read loop only at end of
	// file.
	int Status = 0;
	::waitpid(Child, &Status, 0);
	Child = -1;
}

void FServiceProcess::RunChild(int Input, int Output)
{
	FStartMessage Message{};
	if (!ReadAll(Input, &Message, sizeof(Message)))
	{
		std::_Exit(1);
	}
	std::string Key(static_cast<size_t>(Message.KeyLength), '\0');
	if (!ReadAll(Input, Key.data(), Key.size()))
	{
		std::_Exit(1);
	}
	FSchoolServiceOptions Options;
	Options.ServiceKey = Key;
	Options.WorkerCount = Message.Workers;
	Options.KeepAliveSeconds = 30;
	Options.bLowPriorityWorkers = true;
	for (int Index = 0; Index < Message.Pupils; ++Index)
	{
		FPupil Pupil;
		Pupil.Username = "pupil-" + std::to_string(Index);
		Pupil.Password = "secret-" + std::to_string(Index);
		Pupil.Id = std::to_string(Index + 1);
		Pupil.Name = "Pupil";
		Options.Pupils.push_back(Pupil);
	}
	for (const FPupil& Sample : FSchoolService::SamplePupils())
	{
		Options.Pupils.push_back(Sample);
	}
	FSchoolService Delayed(Options);
	FSchoolService Immediate(Options);
	int Ports[2] = {-1, -1};
	if (Delayed.Start() && Immediate.Start())
	{
		// Set before the ports are sent, so no request from the parent arrives ahead of the delay.
		Delayed.SetAnswerDelay(std::chrono::milliseconds(Message.DelayMilliseconds));
		Ports[0] = Delayed.GetPort();
		Ports[1] = Immediate.GetPort();
	}
	// Sent on failure too: the parent is blocked reading, and -1 for both ports makes Start return
	// false.
	WriteAll(Output, Ports, sizeof(Ports));
	// Serves until the parent lets go of its end.
	char Byte = 0;
	while (::read(Input, &Byte, 1) > 0)
	{
	}
	std::printf("    the delayed service held at most %d requests at once (%zu in all); the immediate one %d (%zu)\n",
	            Delayed.GetMaxConcurrentRequests(), Delayed.GetRequestCount(), Immediate.GetMaxConcurrentRequests(),
	            Immediate.GetRequestCount());
	// _Exit doesn't flush stdio, so the line above would be lost.
	std::fflush(stdout);
	Delayed.Stop();
	Immediate.Stop();
	std::_Exit(0);
}
