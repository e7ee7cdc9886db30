/*
 * Answers the four school operations from pupils and saved progress held in memory, turning each
 * result into a status and a JSON body. Answer checks the Digest, takes the lock and passes the
 * form fields to one operation, which looks the pupil up, reads or changes the progress map where
 * scores are concerned, and builds its answer through Reply. A stored score is seen by later loads
 * and by FindSavedProgress, which takes the same lock. The private operations take no lock
 * themselves and rely on Answer holding it.
 */
#include "SchoolDirectory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace
{
using FJson = nlohmann::ordered_json;

/** Identifiers, levels and scores go out as JSON numbers when they are plain integers, as a database-backed service
 * writes them. */
FJson TextOrNumber(const std::string& Text)
{
	// Fifteen digits fit a 64-bit integer, so stoll cannot overflow. "1042" goes out as a number;
	// "0042", "-5" and the empty string stay text, so leading zeros survive.
	const bool bPlainInteger = !Text.empty() && Text.size() <= 15 && (Text == "0" || Text[0] != '0') &&
	                           Text.find_first_not_of("0123456789") == std::string::npos;
	if (bPlainInteger)
	{
		return FJson(std::stoll(Text));
	}
	return FJson(Text);
}

FJson ProfileJson(const FPupil& Pupil)
{
	return FJson{
	    {"Id", TextOrNumber(Pupil.Id)},
	    {"Name", Pupil.Name},
	    {"Cognome", Pupil.Cognome},
	    {"Username", Pupil.Username},
	    {"Email", Pupil.Email},
	    {"IdDocente", TextOrNumber(Pupil.IdDocente)},
	    {"DocenteNome", Pupil.DocenteNome},
	    {"DocenteCognome", Pupil.DocenteCognome},
	    {"DocenteScuola", Pupil.DocenteScuola},
	    {"DocenteTipologiaScuola", Pupil.DocenteTipologiaScuola},
	    {"DocenteIdTipologiaScuola", TextOrNumber(Pupil.DocenteIdTipologiaScuola)},
	    {"DocenteLocalitaIstitutoScolastico", Pupil.DocenteLocalitaIstitutoScolastico},
	};
}

FJson ProgressJson(const FSavedProgress& Progress)
{
	return FJson{
	    {"Id", TextOrNumber(Progress.Id)},
	    {"userID", TextOrNumber(Progress.UserId)},
	    {"currentLevel", TextOrNumber(Progress.CurrentLevel)},
	    {"lastLevel", TextOrNumber(Progress.LastLevel)},
	    {"totalScore", TextOrNumber(Progress.TotalScore)},
	    {"selectedCharacters", TextOrNumber(Progress.SelectedCharacters)},
	};
}

FDirectoryReply Reply(int Status, const std::string& Result, const std::string& Message, const FJson* Content = nullptr)
{
	FJson Body{{"Result", Result}, {"Message", Message}};
	// A refusal passes no content, and the Content key is then left out rather than sent as null.
	if (Content)
	{
		Body["Content"] = *Content;
	}
	// Replacement characters instead of an exception for text that is not UTF-8.
	return FDirectoryReply{Status, Body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

std::string FieldOf(const std::map<std::string, std::string>& Fields, const char* Name)
{
	// A missing field reads the same as an empty one.
	const auto Found = Fields.find(Name);
	return Found == Fields.end() ? std::string() : Found->second;
}
} // namespace

FSchoolDirectory::FSchoolDirectory(std::string InServiceKey, std::vector<FPupil> InPupils,
	std::vector<FSavedProgress> InProgress)
	: ServiceKey(std::move(InServiceKey))
	, Pupils(std::move(InPupils))
{
	for (FSavedProgress& Saved : InProgress)
	{
		// std::move is only a cast here: the key is copied from Saved before the assignment takes
		// its contents. Of entries with the same user and game the last stays.
		Progress[{Saved.UserId, Saved.GameCode}] = std::move(Saved);
	}
	// New entries get identifiers past the ones the service started with.
	for (const auto& [Key, Saved] : Progress)
	{
		try
		{
			// Identifiers "3" and "8" make the next one 9. stoi throws for text that does not
			// start with a number or is out of range, and such an entry is passed over.
			NextProgressId = std::max(NextProgressId, std::stoi(Saved.Id) + 1);
		}
		catch (const std::exception&)
		{
		}
	}
}

FDirectoryReply FSchoolDirectory::Answer(const std::string& Operation, const FFields& Fields)
{
	const auto Digest = Fields.find("Digest");
	// An empty ServiceKey refuses every request, even one with an empty Digest. The key is not
	// changed after construction, so it is compared before the lock is taken.
	if (Digest == Fields.end() || ServiceKey.empty() || Digest->second != ServiceKey)
	{
		return Reply(403, "KO", "Access denied");
	}
	std::lock_guard Lock(Mutex);
	if (Operation == "login")
	{
		return Login(Fields);
	}
	if (Operation == "logout")
	{
		return Logout(Fields);
	}
	if (Operation == "loadscore")
	{
		return LoadScore(Fields);
	}
	if (Operation == "sendscore")
	{
		return SendScore(Fields);
	}
	return Reply(404, "KO", "Unknown operation");
}

FDirectoryReply FSchoolDirectory::Login(const FFields& Fields)
{
	const std::string Username = FieldOf(Fields, "Username");
	const std::string Password = FieldOf(Fields, "Password");
	for (const FPupil& Pupil : Pupils)
	{
		if (Pupil.Username == Username && Pupil.Password == Password)
		{
			const FJson Profile = ProfileJson(Pupil);
			return Reply(200, "OK", "Login successful", &Profile);
		}
	}
	return Reply(200, "KO", "Wrong user name or password");
}

FDirectoryReply FSchoolDirectory::Logout(const FFields& Fields)
{
	const FPupil* Pupil = FindPupilById(FieldOf(Fields, "IdStudente"));
	if (!Pupil)
	{
		return Reply(200, "KO", "Unknown pupil");
	}
	const FJson Profile = ProfileJson(*Pupil);
	return Reply(200, "OK", "Logout successful", &Profile);
}

FDirectoryReply FSchoolDirectory::LoadScore(const FFields& Fields)
{
	const std::string UserId = FieldOf(Fields, "userID");
	if (!FindPupilById(UserId))
	{
		return Reply(200, "KO", "Unknown pupil");
	}
	const auto Found = Progress.find({UserId, FieldOf(Fields, "gameCode")});
	if (Found == Progress.end())
	{
		return Reply(200, "KO", "No saved progress");
	}
	const FJson Content = ProgressJson(Found->second);
	return Reply(200, "OK", "Progress loaded", &Content);
}

FDirectoryReply FSchoolDirectory::SendScore(const FFields& Fields)
{
	const std::string UserId = FieldOf(Fields, "userID");
	if (!FindPupilById(UserId))
	{
		return Reply(200, "KO", "Unknown pupil");
	}
	const std::string GameCode = FieldOf(Fields, "gameCode");
	// operator[] creates the entry when there is none; a fresh one has an empty Id, which marks it
	// as needing a number. A second score for the same pupil and game overwrites the values and
	// keeps the Id.
	FSavedProgress& Saved = Progress[{UserId, GameCode}];
	if (Saved.Id.empty())
	{
		Saved.Id = std::to_string(NextProgressId++);
	}
	Saved.UserId = UserId;
	Saved.GameCode = GameCode;
	// Values are kept as the text that arrived; a field that was not sent replaces the old value
	// with an empty string.
	Saved.TotalScore = FieldOf(Fields, "totalScore");
	Saved.CurrentLevel = FieldOf(Fields, "currentLevel");
	Saved.LastLevel = FieldOf(Fields, "lastLevel");
	Saved.SelectedCharacters = FieldOf(Fields, "selectedCharacters");
	const FJson Content = ProgressJson(Saved);
	return Reply(200, "OK", "Score saved", &Content);
}

bool FSchoolDirectory::FindSavedProgress(const std::string& UserId, const std::string& GameCode,
                                         FSavedProgress& OutProgress) const
{
	std::lock_guard Lock(Mutex);
	const auto Found = Progress.find({UserId, GameCode});
	if (Found == Progress.end())
	{
		return false;
	}
	OutProgress = Found->second;
	return true;
}

const FPupil* FSchoolDirectory::FindPupilById(const std::string& Id) const
{
	// Without this, a request with no identifier would match a pupil whose Id is empty.
	if (Id.empty())
	{
		return nullptr;
	}
	for (const FPupil& Pupil : Pupils)
	{
		if (Pupil.Id == Id)
		{
			return &Pupil;
		}
	}
	return nullptr;
}
