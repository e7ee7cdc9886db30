#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

/** One request exactly as the service received it. */
struct FRecordedRequest
{
	std::string Method;
	/** The request target as it stood in the request line. */
	std::string Target;
	/** The client's header lines, name and value as sent, in the order the server keeps them (sorted by name). */
	std::vector<std::pair<std::string, std::string>> Headers;
	/** The body's bytes, undecoded. */
	std::string Body;
	/** The client's port: requests on one reused connection share it. */
	int RemotePort = -1;

	/** The value of the first header of that name (ASCII case ignored); empty when there is none. */
	std::string GetHeader(const std::string& Name) const;
	bool HasHeader(const std::string& Name) const;
};

/** How a scripted reply goes wrong on purpose. */
enum class EReplyFault
{
	None,
	/** Announce a longer body than is sent, send what there is, then close the connection. */
	CloseMidReply,
	/** Never answer; the request is held until the service stops. */
	NeverAnswer,
};

/** A reply a test has scripted in place of the service's own answer. */
struct FScriptedReply
{
	int Status = 200;
	std::string Body{};
	std::string ContentType = "application/json";
	/** How long to wait before answering. */
	std::chrono::milliseconds Delay{0};
	EReplyFault Fault = EReplyFault::None;
	/** Send the body in small chunks (chunked transfer coding), without announcing its length first. */
	bool bChunked = false;
	/** Applies only to requests whose raw body contains this text; empty for every request. */
	std::string WhenBodyContains{};
	/** Answers one request and is then used up; otherwise it answers every matching request. */
	bool bOnce = false;
};

/** A pupil the service knows, with the profile it returns at login. */
struct FPupil
{
	std::string Username;
	std::string Password;
	std::string Id;
	std::string Name;
	std::string Cognome;
	std::string Email;
	std::string IdDocente;
	std::string DocenteNome;
	std::string DocenteCognome;
	std::string DocenteScuola;
	std::string DocenteTipologiaScuola;
	std::string DocenteIdTipologiaScuola;
	std::string DocenteLocalitaIstitutoScolastico;
};

/** A pupil's saved progress in one game. */
struct FSavedProgress
{
	std::string Id;
	std::string UserId;
	std::string GameCode;
	std::string CurrentLevel;
	std::string LastLevel;
	std::string TotalScore;
	std::string SelectedCharacters;
};

struct FSchoolServiceOptions
{
	/** The key every request must present as its Digest. */
	std::string ServiceKey;
	/** Requests served at once; each waiting or delayed request holds one worker, and so does each idle connection. */
	int WorkerCount = 16;
	/** Serve HTTPS with a self-signed certificate made at start-up, which no client trusts. */
	bool bTls = false;
	/** Seconds an idle kept-alive connection stays open. */
	int KeepAliveSeconds = 2;
	/**
	 * Run the workers at the lowest scheduling priority: the service stands in for a machine
	 * elsewhere, so load programs keep it from taking CPU time from the client they measure.
	 */
	bool bLowPriorityWorkers = false;
	std::vector<FPupil> Pupils;
	/** Progress the service holds from the start, as if the pupils had played before. */
	std::vector<FSavedProgress> SavedProgress;
};
