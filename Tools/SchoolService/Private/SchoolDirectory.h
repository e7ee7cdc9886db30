#pragma once

#include "SchoolServiceTypes.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

/** The service's answer to one operation: a status and a JSON body. */
struct FDirectoryReply
{
	int Status = 200;
	std::string Body;
};

/**
 * What the service knows and how it answers: pupils, their saved progress per game, and the four
 * operations. A refusal the service itself decides (wrong password, unknown pupil, nothing saved)
 * is a 200 reply whose Result is "KO"; a wrong Digest is 403. Thread-safe.
 */
class FSchoolDirectory
{
public:
	FSchoolDirectory(std::string InServiceKey, std::vector<FPupil> InPupils, std::vector<FSavedProgress> InProgress = {});

	/** Operation is the route without its slash: "login", "logout", "loadscore" or "sendscore". */
	FDirectoryReply Answer(const std::string& Operation, const std::map<std::string, std::string>& Fields);
	bool FindSavedProgress(const std::string& UserId, const std::string& GameCode, FSavedProgress& OutProgress) const;

private:
	using FFields = std::map<std::string, std::string>;

	FDirectoryReply Login(const FFields& Fields);
	FDirectoryReply Logout(const FFields& Fields);
	FDirectoryReply LoadScore(const FFields& Fields);
	FDirectoryReply SendScore(const FFields& Fields);
	const FPupil* FindPupilById(const std::string& Id) const;

	std::string ServiceKey;
	std::vector<FPupil> Pupils;
	mutable std::mutex Mutex;
	/** By user identifier and game code. */
	std::map<std::pair<std::string, std::string>, FSavedProgress> Progress;
	int NextProgressId = 1;
};
