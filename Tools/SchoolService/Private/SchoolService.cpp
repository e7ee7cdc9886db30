/*
 * Runs a local HTTP or HTTPS server that records requests and answers them from a script or from
 * the school directory. Start binds a port and runs the listening thread; Handle then runs on the
 * server's workers, records the request first, and lets a matching script take precedence over the
 * directory. Scripts, recorded requests, counters and the stop flag are shared between workers and
 * callers under one mutex. Delays are waited out on a condition variable, so that Stop can cut
 * them short before it joins the listening thread.
 */
#include "SchoolService.h"

#include "FormFields.h"
#include "SchoolDirectory.h"
#include "SelfSignedCertificate.h"

#include <httplib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{
const char* const Operations[] = {"/login", "/logout", "/loadscore", "/sendscore"};

/** Entries the server library adds to a request's headers itself; the client never sent them. */
bool IsServerAddedHeader(const std::string& Name)
{
	return Name == "REMOTE_ADDR" || Name == "REMOTE_PORT" || Name == "LOCAL_ADDR" || Name == "LOCAL_PORT";
}

/**
 * Ends the connections the server has accepted on Port. The library lets an idle kept-alive
 * connection wait out its whole time-out even while it stops; shutting the sockets down wakes
 * those workers at once. The sockets stay the library's to close.
 */
void ShutDownServedConnections(int Port)
{
	DIR* Descriptors = opendir("/proc/self/fd");
	if (!Descriptors)
	{
		return;
	}
	while (const dirent* Entry = readdir(Descriptors))
	{
		const int Socket = std::atoi(Entry->d_name);
		sockaddr_in Local{};
		socklen_t Length = sizeof(Local);
		// getsockname fails for descriptors that are no sockets. Comparing the local port picks
		// the server's ends: a client in this process has the port as its remote one and is left
		// alone.
		if (Socket > 2 && Socket != dirfd(Descriptors) &&
		    getsockname(Socket, reinterpret_cast<sockaddr*>(&Local), &Length) == 0 && Local.sin_family == AF_INET &&
		    ntohs(Local.sin_port) == Port)
		{
			::shutdown(Socket, SHUT_RDWR);
		}
	}
	closedir(Descriptors);
}

bool EqualsIgnoringCase(const std::string& A, const std::string& B)
{
	// The sizes are compared first, because std::equal reads as many characters of B as A has.
	return A.size() == B.size() &&
	       std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return std::tolower(X) == std::tolower(Y); });
}
} // namespace

std::string FRecordedRequest::GetHeader(const std::string& Name) const
{
	// The first match counts. An absent header and an empty one both give an empty string;
	// HasHeader tells them apart.
	for (const auto& [HeaderName, Value] : Headers)
	{
		if (EqualsIgnoringCase(HeaderName, Name))
		{
			return Value;
		}
	}
	return std::string();
}

bool FRecordedRequest::HasHeader(const std::string& Name) const
{
	return std::any_of(Headers.begin(), Headers.end(),
	                   [&](const auto& Header) { return EqualsIgnoringCase(Header.first, Name); });
}

FSchoolService::FSchoolService(FSchoolServiceOptions InOptions)
    : Options(std::move(InOptions))
{
	if (Options.Pupils.empty())
	{
		Options.Pupils = SamplePupils();
	}
	Directory = std::make_unique<FSchoolDirectory>(Options.ServiceKey, Options.Pupils, Options.SavedProgress);
}

FSchoolService::~FSchoolService()
{
	// Destroying a thread that is still joinable ends the program, so the listening thread is
	// joined first.
	Stop();
}

// False leaves the reason in Error. Handlers and socket options are set before the port is bound,
// and the port is bound before the listening thread starts, so GetUrl is usable once this returns
// true.
bool FSchoolService::Start()
{
	if (Options.bTls)
	{
		const FSelfSignedCertificate Certificate;
		if (!Certificate.IsValid())
		{
			Error = "the self-signed certificate could not be made";
			return false;
		}
		// The server takes its own references to the certificate and the key.
		Server = std::make_unique<httplib::SSLServer>(Certificate.GetCertificate(), Certificate.GetKey());
	}
	else
	{
		Server = std::make_unique<httplib::Server>();
	}
	if (!Server->is_valid())
	{
		Error = "the server could not be set up";
		return false;
	}
	// A WorkerCount of 0 or less still gives one worker.
	const size_t Workers = static_cast<size_t>(std::max(Options.WorkerCount, 1));
	Server->new_task_queue = [Workers]()
	{
		return new httplib::ThreadPool(Workers);
	};
	if (Options.bLowPriorityWorkers)
	{
		// Every connection is served on a worker, which lowers its own priority the first time.
		Server->set_pre_routing_handler(
		    [](const httplib::Request&, httplib::Response&)
		    {
			    thread_local bool bLowered = false;
			    if (!bLowered)
			    {
				    bLowered = true;
				    // Given a thread's id, Linux changes that thread alone; 19 is the lowest
				    // priority.
				    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
			    }
			    return httplib::Server::HandlerResponse::Unhandled;
		    });
	}
	// Headers and body go out in separate writes; Nagle would hold the body for the client's delayed ACK.
	Server->set_tcp_nodelay(true);
	Server->set_keep_alive_max_count(100000);
	Server->set_keep_alive_timeout(Options.KeepAliveSeconds);
	Server->set_socket_options(
	    [this](socket_t Socket)
	    {
		    const int Yes = 1;
		    setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &Yes, sizeof(Yes));
		    // Remembered so that listen can be called on it again after the bind.
		    ListenSocket = Socket;
	    });

	const auto Route = [this](const httplib::Request& Request, httplib::Response& Response)
	{
		// The path has no query string, so "/login?lang=it" is handled as "/login", while the
		// recorded target keeps it whole.
		Handle(Request.path, Request, Response);
	};
	// Patterns that match any path bring unknown paths and wrong methods to Handle as well, where
	// they are recorded before they are refused.
	Server->Get(".*", Route);
	Server->Post(".*", Route);
	Server->Put(".*", Route);
	Server->Patch(".*", Route);
	Server->Delete(".*", Route);
	Server->Options(".*", Route);

	Port = Server->bind_to_any_port("127.0.0.1");
	if (Port <= 0)
	{
		Error = "no port on 127.0.0.1 could be bound";
		return false;
	}
	// The library listens with a backlog of 5; a burst of connections would wait for SYN retries.
	if (ListenSocket >= 0)
	{
		::listen(ListenSocket, SOMAXCONN);
	}
	ListenThread = std::thread([this]() { Server->listen_after_bind(); });
	// A stop before the server runs would be lost, and the listening thread would never end.
	while (!Server->is_running())
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

void FSchoolService::Stop()
{
	// Stopped already, or never served: the destructor stops again after an explicit stop.
	if (!ListenThread.joinable())
	{
		return;
	}
	{
		// Set under the mutex, so a worker between testing the flag and going to sleep cannot miss
		// the signal.
		std::lock_guard Lock(Mutex);
		bStopping = true;
	}
	// Waiting handlers are woken before the join, as the listening thread ends only after the
	// workers have finished.
	StopSignal.notify_all();
	if (Server)
	{
		Server->stop();
	}
	if (Port > 0)
	{
		ShutDownServedConnections(Port);
	}
	if (ListenThread.joinable())
	{
		ListenThread.join();
	}
}

std::string FSchoolService::GetUrl(const std::string& Path) const
{
	return std::string(Options.bTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port) + Path;
}

void FSchoolService::ScriptReply(const std::string& Path, const FScriptedReply& Reply)
{
	std::lock_guard Lock(Mutex);
	Scripts.emplace_back(Path, Reply);
}

void FSchoolService::SetAnswerDelay(std::chrono::milliseconds Delay)
{
	std::lock_guard Lock(Mutex);
	AnswerDelay = Delay;
}

void FSchoolService::ClearScripts()
{
	std::lock_guard Lock(Mutex);
	Scripts.clear();
}

std::vector<FRecordedRequest> FSchoolService::GetRequests() const
{
	std::lock_guard Lock(Mutex);
	return Requests;
}

size_t FSchoolService::GetRequestCount() const
{
	std::lock_guard Lock(Mutex);
	return Requests.size();
}

void FSchoolService::ClearRequests()
{
	std::lock_guard Lock(Mutex);
	Requests.clear();
	// The peak starts again from the requests still being handled, not from 0.
	MaxConcurrentRequests = ConcurrentRequests;
}

int FSchoolService::GetMaxConcurrentRequests() const
{
	std::lock_guard Lock(Mutex);
	return MaxConcurrentRequests;
}

bool FSchoolService::FindSavedProgress(const std::string& UserId, const std::string& GameCode,
                                       FSavedProgress& OutProgress) const
{
	return Directory->FindSavedProgress(UserId, GameCode, OutProgress);
}

std::vector<FPupil> FSchoolService::SamplePupils()
{
	return {
	    FPupil{"giulia.rossi", "Girasole-42", "1042", "Giulia", "Rossi", "giulia.rossi@scuola.example", "77", "Marco",
	           "Bianchi", "IC Leonardo da Vinci", "Scuola primaria", "1", "Torino"},
	    FPupil{"luca.esposito", "Aquilone 7", "1043", "Luca", "Esposito", "luca.esposito@scuola.example", "77", "Marco",
	           "Bianchi", "IC Leonardo da Vinci", "Scuola primaria", "1", "Torino"},
	};
}

void FSchoolService::Handle(const std::string& Path, const httplib::Request& Request, httplib::Response& Response)
{
	FRecordedRequest Recorded;
	Recorded.Method = Request.method;
	Recorded.Target = Request.target;
	for (const auto& [Name, Value] : Request.headers)
	{
		if (!IsServerAddedHeader(Name))
		{
			Recorded.Headers.emplace_back(Name, Value);
		}
	}
	Recorded.Body = Request.body;
	Recorded.RemotePort = Request.remote_port;
	{
		std::lock_guard Lock(Mutex);
		Requests.push_back(std::move(Recorded));
		// The count is raised before it is compared: a third request beside two running ones makes
		// the peak 3.
		MaxConcurrentRequests = std::max(MaxConcurrentRequests, ++ConcurrentRequests);
	}
	// Lowers the count on every way out of Handle. Its destructor takes Mutex, so Handle must not
	// hold that lock when it returns; the locks taken here end with their inner blocks.
	struct FLeave
	{
		FSchoolService& Service;
		~FLeave()
		{
			std::lock_guard Lock(Service.Mutex);
			--Service.ConcurrentRequests;
		}
	} Leave{*this};

	FScriptedReply Script;
	if (FindScript(Path, Request.body, Script))
	{
		// NeverAnswer skips its delay. A wait that the stop cuts short also counts as no answer,
		// and the second wait then returns at once.
		const bool bAnswer = Script.Fault != EReplyFault::NeverAnswer && Wait(Script.Delay);
		if (!bAnswer)
		{
			// Held until the service stops; whatever is written now goes to a closing connection.
			Wait(std::chrono::milliseconds::max());
			Response.status = 503;
			return;
		}
		Response.status = Script.Status;
		if (Script.Fault == EReplyFault::CloseMidReply)
		{
			// The provider runs after Handle has returned, so it keeps its own copy. A 10-byte
			// body is announced as 1034 bytes, and the connection ends after the 10.
			const std::string Body = Script.Body;
			Response.set_content_provider(Body.size() + 1024, Script.ContentType,
			                              [Body](size_t Offset, size_t Length, httplib::DataSink& Sink)
			                              {
				                              if (Offset >= Body.size())
				                              {
					                              // Ends the reply short of its announced length: the connection
					                              // closes.
					                              return false;
				                              }
				                              Sink.write(Body.data() + Offset, std::min(Length, Body.size() - Offset));
				                              return true;
			                              });
		}
		else if (Script.bChunked)
		{
			// A 1300-byte body goes out as 512, 512 and 276 bytes; the call at offset 1300 then
			// ends the reply.
			const std::string Body = Script.Body;
			Response.set_chunked_content_provider(Script.ContentType,
			                                      [Body](size_t Offset, httplib::DataSink& Sink)
			                                      {
				                                      // Small chunks, so that the client sees the body piece by piece.
				                                      constexpr size_t ChunkBytes = 512;
				                                      if (Offset < Body.size())
				                                      {
					                                      return Sink.write(Body.data() + Offset,
					                                                        std::min(ChunkBytes, Body.size() - Offset));
				                                      }
				                                      Sink.done();
				                                      return true;
			                                      });
		}
		else
		{
			Response.set_content(Script.Body, Script.ContentType);
		}
		return;
	}

	const bool bIsOperation = std::find(std::begin(Operations), std::end(Operations), Path) != std::end(Operations);
	if (!bIsOperation)
	{
		Response.status = 404;
		return;
	}
	if (Request.method != "POST")
	{
		Response.status = 405;
		return;
	}
	// Copied in a block of its own: Wait locks the same mutex, which a thread cannot lock twice.
	std::chrono::milliseconds Delay;
	{
		std::lock_guard Lock(Mutex);
		Delay = AnswerDelay;
	}
	if (!Wait(Delay))
	{
		Response.status = 503;
		return;
	}
	const FDirectoryReply Reply = Directory->Answer(Path.substr(1), FormFields::Parse(Request.body));
	Response.status = Reply.Status;
	Response.set_content(Reply.Body, "application/json");
}

bool FSchoolService::FindScript(const std::string& Path, const std::string& Body, FScriptedReply& OutReply)
{
	std::lock_guard Lock(Mutex);
	// Searched from the newest, so a later script for a path hides an earlier one that would also
	// match. An empty WhenBodyContains fits any body.
	for (auto It = Scripts.rbegin(); It != Scripts.rend(); ++It)
	{
		if (It->first != Path ||
		    (!It->second.WhenBodyContains.empty() && Body.find(It->second.WhenBodyContains) == std::string::npos))
		{
			continue;
		}
		OutReply = It->second;
		if (OutReply.bOnce)
		{
			// A reverse iterator's base is the element after it, so stepping on by one first gives
			// the entry itself. The reply was copied above, since erasing destroys it.
			Scripts.erase(std::next(It).base());
		}
		return true;
	}
	return false;
}

// True when the delay ran out, false when the service is stopping. The mutex is released while
// waiting, so other requests go on.
bool FSchoolService::Wait(std::chrono::milliseconds Delay)
{
	std::unique_lock Lock(Mutex);
	// Adding the largest duration to the current time would overflow, so it is taken to mean
	// waiting for the stop alone.
	if (Delay == std::chrono::milliseconds::max())
	{
		StopSignal.wait(Lock, [this]() { return bStopping; });
		return false;
	}
	return !StopSignal.wait_for(Lock, Delay, [this]() { return bStopping; });
}
