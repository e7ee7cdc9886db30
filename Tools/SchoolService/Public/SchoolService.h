#pragma once

#include "SchoolServiceTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib
{
class Server;
struct Request;
struct Response;
} // namespace httplib

class FSchoolDirectory;

/**
 * The schools' web service, served on 127.0.0.1 at a port the system picks. Four routes answer
 * form-encoded POSTs with JSON replies in the shape of the game's records: /login, /logout,
 * /loadscore and /sendscore. A request whose Digest is not the service key gets 403.
 *
 * Tests can script replies per route (any status, body, delay, a dropped connection, no answer)
 * and read back every request as it arrived. Thread-safe; the service stops when destroyed.
 */
class FSchoolService
{
public:
	explicit FSchoolService(FSchoolServiceOptions InOptions);
	~FSchoolService();
	FSchoolService(const FSchoolService&) = delete;
	FSchoolService& operator=(const FSchoolService&) = delete;

	/** Starts listening; false (with the reason in GetError) when it cannot. */
	bool Start();
	/** Releases every held request, closes every connection and waits for the workers. */
	void Stop();

	int GetPort() const { return Port; }
	/** "http://127.0.0.1:<port>" (https with TLS) followed by Path. */
	std::string GetUrl(const std::string& Path) const;
	const std::string& GetError() const { return Error; }

	/** Delays the service's own answers (not scripted ones) by this much from now on. */
	void SetAnswerDelay(std::chrono::milliseconds Delay);

	/** Replaces the service's own answer for requests to Path (such as "/login"); later scripts are tried first. */
	void ScriptReply(const std::string& Path, const FScriptedReply& Reply);
	void ClearScripts();

	std::vector<FRecordedRequest> GetRequests() const;
	size_t GetRequestCount() const;
	void ClearRequests();
	/** The most requests that were being served at the same moment. */
	int GetMaxConcurrentRequests() const;

	/** What the service holds for a pupil and game, if anything (what SendScore stored). */
	bool FindSavedProgress(const std::string& UserId, const std::string& GameCode, FSavedProgress& OutProgress) const;

	/** Pupils a service starts with when the options name none. */
	static std::vector<FPupil> SamplePupils();

private:
	void Handle(const std::string& Path, const httplib::Request& Request, httplib::Response& Response);
	bool FindScript(const std::string& Path, const std::string& Body, FScriptedReply& OutReply);
	/** Waits up to Delay; false when the service is stopping instead. */
	bool Wait(std::chrono::milliseconds Delay);

	FSchoolServiceOptions Options;
	std::unique_ptr<httplib::Server> Server;
	std::unique_ptr<FSchoolDirectory> Directory;
	std::thread ListenThread;
	int Port = -1;
	/** The listening socket, seen while the server binds it. */
	int ListenSocket = -1;
	std::string Error;

	mutable std::mutex Mutex;
	std::condition_variable StopSignal;
	bool bStopping = false;
	std::vector<std::pair<std::string, FScriptedReply>> Scripts;
	std::chrono::milliseconds AnswerDelay{0};
	std::vector<FRecordedRequest> Requests;
	int ConcurrentRequests = 0;
	int MaxConcurrentRequests = 0;
};
