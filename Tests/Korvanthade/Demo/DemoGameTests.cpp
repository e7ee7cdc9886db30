// The game executable, started as a user starts it: the default session against its own local
// service, a service that refuses the login, an address where nothing listens, and its options.
// No run may print the password or the service key.

#include "LoopbackPort.h"
#include "SchoolService.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
// GCC 12 with the sanitizers warns inside libstdc++'s regex compiler about a value it does initialise.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; RunGame builds the child's environment from it.
extern char** environ;

namespace
{
/** A key no configuration holds, so that any sight of it in the output is a leak of this one. */
const std::string ServiceKey = "C0FFEE00C0FFEE00C0FFEE00C0FFEE00";

struct FGameRun
{
	// Stays -1 when the game could not be started or was ended by a signal, so that no expected
	// exit code matches such a run.
	int ExitCode = -1;
	std::string Out;
	std::string Err;
};

/** Strings laid out as the null-terminated array that exec and spawn take; it points into itself. */
class FCStringArray
{
public:
	explicit FCStringArray(std::vector<std::string> InStrings)
	    : Strings(std::move(InStrings))
	{
		// Walks the member by reference, not the parameter: the pointers must lead into strings
		// that this object owns for as long as it lives.
		for (std::string& String : Strings)
		{
			Pointers.push_back(String.data());
		}
		// exec and spawn find the end of the list by this null pointer, so two strings give three
		// pointers.
		Pointers.push_back(nullptr);
	}
	// A copy would hold pointers into the strings of the object it was copied from.
	FCStringArray(const FCStringArray&) = delete;
	FCStringArray& operator=(const FCStringArray&) = delete;

	char* const* Get() const { return Pointers.data(); }

private:
	std::vector<std::string> Strings;
	std::vector<char*> Pointers;
};

/** The game executable followed by Arguments. */
std::vector<std::string> GameCommandLine(const std::vector<std::string>& Arguments)
{
	// The first entry is the program's own path, by convention; both ways of running the game also
	// take it as the file to start.
	std::vector<std::string> CommandLine = {KORVANTHADE_GAME_EXECUTABLE};
	CommandLine.insert(CommandLine.end(), Arguments.begin(), Arguments.end());
	return CommandLine;
}

/** Runs the game with Arguments, extra environment entries ("NAME=value") and no terminal for input. */
FGameRun RunGame(const std::vector<std::string>& Arguments, const std::vector<std::string>& Environment = {})
{
	FCStringArray Argv(GameCommandLine(Arguments));
	std::vector<std::string> Env;
	for (char** Entry = environ; *Entry; ++Entry)
	{
		// Searching backwards from position 0 can only match at the start of the entry, so this is
		// a prefix test. A password set in the environment of the test run is dropped, or it would
		// reach the game in the tests that expect none.
		if (std::string(*Entry).rfind("KORVANTHADE_PASSWORD=", 0) != 0)
		{
			Env.push_back(*Entry);
		}
	}
	// Added after the filter, so a password variable that the caller passes does reach the game.
	Env.insert(Env.end(), Environment.begin(), Environment.end());
	FCStringArray EnvArray(std::move(Env));

	int OutPipe[2];
	int ErrPipe[2];
	if (::pipe(OutPipe) != 0 || ::pipe(ErrPipe) != 0)
	{
		return FGameRun();
	}
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	// Reading /dev/null gives end of file at once, so the game cannot sit waiting for someone to
	// type.
	posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	// The write ends become the child's standard output and error; the read ends stay with the
	// parent, which collects both streams separately.
	posix_spawn_file_actions_adddup2(&Actions, OutPipe[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&Actions, ErrPipe[1], STDERR_FILENO);
	posix_spawn_file_actions_addclose(&Actions, OutPipe[0]);
	posix_spawn_file_actions_addclose(&Actions, ErrPipe[0]);
	pid_t Child = -1;
	const int Spawned = ::posix_spawn(&Child, Argv.Get()[0], &Actions, nullptr, Argv.Get(), EnvArray.Get());
	posix_spawn_file_actions_destroy(&Actions);
	::close(OutPipe[1]);
	::close(ErrPipe[1]);
	// The parent has closed its write ends by now. A pipe reports its end only when no write end
	// is open, so with them open the loop below would never see the game's output finish.
	FGameRun Run;
	// Both pipes are watched together. Reading one to its end first could block the game as soon
	// as the buffer of the other is full.
	std::array<pollfd, 2> Fds{{{OutPipe[0], POLLIN, 0}, {ErrPipe[0], POLLIN, 0}}};
	int Open = 2;
	// Goes on until both pipes have ended; the 60000 milliseconds limit each wait for more output,
	// not the whole run.
	while (Spawned == 0 && Open > 0 && ::poll(Fds.data(), Fds.size(), 60000) > 0)
	{
		for (size_t Index = 0; Index < Fds.size(); ++Index)
		{
			// A hang-up alone must lead to a read as well: it can be all that is reported once the
			// writer has gone, and the read then returns 0 and closes the entry.
			if (Fds[Index].fd < 0 || !(Fds[Index].revents & (POLLIN | POLLHUP)))
			{
				continue;
			}
			char Buffer[4096];
			const ssize_t Read = ::read(Fds[Index].fd, Buffer, sizeof(Buffer));
			if (Read <= 0)
			{
				::close(Fds[Index].fd);
				// poll skips entries with a negative descriptor, so the other pipe can be drained
				// alone without rebuilding the array.
				Fds[Index].fd = -1;
				--Open;
				continue;
			}
			(Index == 0 ? Run.Out : Run.Err).append(Buffer, static_cast<size_t>(Read));
		}
	}
	int Status = 0;
	// The exit code is taken only from a child that was started, waited for and ended by itself;
	// the order of the tests keeps Status from being read before waitpid has set it.
	if (Spawned == 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
	{
		Run.ExitCode = WEXITSTATUS(Status);
	}
	return Run;
}

// Searches both streams for each secret as plain text. The checks do not stop at a failure, so one
// run reports every secret that shows and the stream it shows in.
void ExpectNoSecrets(const FGameRun& Run, const std::vector<std::string>& Secrets)
{
	for (const std::string& Secret : Secrets)
	{
		EXPECT_EQ(Run.Out.find(Secret), std::string::npos) << "standard output shows " << Secret;
		EXPECT_EQ(Run.Err.find(Secret), std::string::npos) << "standard error shows " << Secret;
	}
}

// Replaces one setting of the game configuration from the command line, so the game uses a key
// that the tests know and can search its output for.
std::string KeyOverride()
{
	return "-ini:Game:[/Script/Korvanthade.HTTPHelper]:ServiceKey=" + ServiceKey;
}

TEST(DemoGame, TheDefaultRunPlaysTheWholeSessionInOrder)
{
	const FGameRun Run = RunGame({KeyOverride()});
	ASSERT_EQ(Run.ExitCode, 0) << Run.Out << Run.Err;
	// One regular expression for each line of output, with the dots and brackets of the text
	// escaped; the port and the teacher's school are left open. The numbers hang together: the
	// saved total of 120 and the 50 points of level 1 give the 170 of step 7, and the level goes
	// from 1 to 2.
	const std::vector<std::string> Steps = {
	    R"( 1\. Started a local school service at http://127\.0\.0\.1:\d+ with the demo pupil giulia\.verdi)",
	    R"( 2\. Map Entry loaded behind the loading screen: time of day Day, music Music_Menu)",
	    R"( 3\. Logged in as Giulia Verdi \(giulia\.verdi\), pupil of Marco Bianchi at .+)",
	    R"( 4\. Saved progress: level 1 \(furthest 1\), total score 120, character 3)",
	    R"( 5\. Map Forest loaded behind the loading screen: time of day Sunset, music Music_Forest)",
	    R"( 6\. Played level 1: 50 points)",
	    R"( 7\. Score sent: the service keeps total score 170, level 2 \(furthest 2\))",
	    R"( 8\. Logged out)",
	    R"(The session went through\.)",
	};
	std::vector<std::string> Lines;
	// The condition sets End before the body and the step use it. Text after the last line feed is
	// not collected: "a\nb" gives only "a", so the closing line counts only if it ends in a line
	// feed.
	for (size_t Start = 0, End; (End = Run.Out.find('\n', Start)) != std::string::npos; Start = End + 1)
	{
		Lines.push_back(Run.Out.substr(Start, End - Start));
	}
	// Stops here on a mismatch, because the loop below indexes Lines by the length of Steps.
	ASSERT_EQ(Lines.size(), Steps.size()) << Run.Out;
	for (size_t Index = 0; Index < Steps.size(); ++Index)
	{
		// regex_match needs the whole line to fit, so extra text before or after a step also
		// fails.
		EXPECT_TRUE(std::regex_match(Lines[Index], std::regex(Steps[Index]))) << Lines[Index];
	}
	ExpectNoSecrets(Run, {ServiceKey, "demo-password"});
}

TEST(DemoGame, AServiceThatRefusesTheLoginEndsTheGameWithTheReason)
{
	FSchoolServiceOptions Options;
	Options.ServiceKey = ServiceKey;
	FPupil Pupil;
	// The pupil exists under the name the game sends, so only the password can be the reason for
	// the refusal.
	Pupil.Username = "mario.rossi";
	Pupil.Password = "the-right-one";
	Pupil.Id = "7";
	Options.Pupils.push_back(Pupil);
	FSchoolService Service(Options);
	ASSERT_TRUE(Service.Start()) << Service.GetError();

	// This address is made with the path "/", while FPupilService uses an empty one; the check on
	// the first request shows that the route is still /login and not //login.
	const FGameRun Run = RunGame({"-service=" + Service.GetUrl("/"), "-user=mario.rossi", KeyOverride()},
	                             {"KORVANTHADE_PASSWORD=not-the-password"});
	EXPECT_EQ(Run.ExitCode, 1) << Run.Out << Run.Err;
	EXPECT_NE(Run.Err.find("Logging in failed: the service answered \"KO\": Wrong user name or password"),
	          std::string::npos)
	    << Run.Err;
	EXPECT_EQ(Run.Out.find("Logged in"), std::string::npos);
	ExpectNoSecrets(Run, {ServiceKey, "not-the-password"});
	// Stops here if nothing arrived, since the next line reads the first element.
	ASSERT_FALSE(Service.GetRequests().empty());
	EXPECT_EQ(Service.GetRequests()[0].Target, "/login") << "the operation's route below the given address";
}

TEST(DemoGame, AnAddressWhereNothingListensEndsTheGameWithTheReason)
{
	// The port was free a moment ago and has been released again, so the connection is refused
	// instead of answered. The exit code is the same as for a refused login; only the message
	// tells the two apart.
	const std::string Url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
	const FGameRun Run =
	    RunGame({"-service=" + Url, "-user=mario.rossi", KeyOverride()}, {"KORVANTHADE_PASSWORD=pw-9f2"});
	EXPECT_EQ(Run.ExitCode, 1) << Run.Out << Run.Err;
	EXPECT_NE(Run.Err.find("Logging in failed: the HTTP exchange failed"), std::string::npos) << Run.Err;
	ExpectNoSecrets(Run, {ServiceKey, "pw-9f2"});
}

TEST(DemoGame, OptionsAreExplainedAndAPasswordOnTheCommandLineIsRefused)
{
	const FGameRun Help = RunGame({"-help"});
	EXPECT_EQ(Help.ExitCode, 0);
	for (const char* Option : {"-service=<url>", "-user=<name>", "KORVANTHADE_PASSWORD", "ServiceKey"})
	{
		EXPECT_NE(Help.Out.find(Option), std::string::npos) << Option;
	}

	// One dash, two dashes and a capital letter must all be recognised. Exit code 2 sets a refused
	// option apart from the 1 of a failed session, and the refusal must not repeat the value.
	for (const char* Argument : {"-password=secret-on-argv", "--password=secret-on-argv", "-Password=secret-on-argv"})
	{
		const FGameRun Password = RunGame({Argument});
		EXPECT_EQ(Password.ExitCode, 2) << Argument;
		EXPECT_NE(Password.Err.find("not taken on the command line"), std::string::npos) << Password.Err;
		ExpectNoSecrets(Password, {"secret-on-argv"});
	}

	// The password is there and only the name is missing, so the message must name the option to
	// add.
	const FGameRun NoUser = RunGame({"-service=http://127.0.0.1:1"}, {"KORVANTHADE_PASSWORD=x"});
	EXPECT_EQ(NoUser.ExitCode, 1);
	EXPECT_NE(NoUser.Err.find("-user=<name>"), std::string::npos) << NoUser.Err;

	// RunGame removes an inherited password and gives no terminal, which rules out both ways of
	// getting one.
	const FGameRun NoPassword = RunGame({"-service=http://127.0.0.1:1", "-user=mario.rossi"});
	EXPECT_EQ(NoPassword.ExitCode, 1) << "without a terminal and without the variable there is no password";
	EXPECT_NE(NoPassword.Err.find("no password"), std::string::npos) << NoPassword.Err;
}
/** A service with one pupil, mario.rossi, password "the-right-one", and what it holds for him. */
struct FPupilService
{
	// Builds and starts the service in one step; with no Saved argument it holds no progress for
	// the pupil.
	explicit FPupilService(std::vector<FSavedProgress> Saved = {})
	{
		FSchoolServiceOptions Options;
		Options.ServiceKey = ServiceKey;
		FPupil Pupil;
		Pupil.Username = "mario.rossi";
		Pupil.Password = "the-right-one";
		Pupil.Id = "7";
		Pupil.Name = "Mario";
		Options.Pupils.push_back(Pupil);
		Options.SavedProgress = std::move(Saved);
		Service = std::make_unique<FSchoolService>(Options);
		Started = Service->Start();
	}

	// Logs in with the password the service expects, so what these tests see depends on what comes
	// after the password check.
	FGameRun Play(std::vector<std::string> Extra = {}) const
	{
		std::vector<std::string> Arguments = {"-service=" + Service->GetUrl(""), "-user=mario.rossi", KeyOverride()};
		Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
		return RunGame(Arguments, {"KORVANTHADE_PASSWORD=the-right-one"});
	}

	bool Received(const std::string& Target) const
	{
		for (const FRecordedRequest& Request : Service->GetRequests())
		{
			if (Request.Target == Target)
			{
				return true;
			}
		}
		return false;
	}

	// Returns the body of the first request to Target, or an empty string when there was none, in
	// which case a search for a field in it fails the test.
	std::string BodyOf(const std::string& Target) const
	{
		for (const FRecordedRequest& Request : Service->GetRequests())
		{
			if (Request.Target == Target)
			{
				return Request.Body;
			}
		}
		return std::string();
	}

	// The user id is that of the pupil made in the constructor, and the game code is the one the
	// tests look the progress up by. Level fills both the current and the furthest level.
	static FSavedProgress Progress(const std::string& Level, const std::string& Score)
	{
		FSavedProgress Saved;
		Saved.Id = "1";
		Saved.UserId = "7";
		Saved.GameCode = "KORVANTHADE";
		Saved.CurrentLevel = Level;
		Saved.LastLevel = Level;
		Saved.TotalScore = Score;
		Saved.SelectedCharacters = "2";
		return Saved;
	}

	// Made in the constructor's body, after the options are filled in. Being a pointer, it also
	// lets a test script replies through a const FPupilService.
	std::unique_ptr<FSchoolService> Service;
	// A constructor cannot use ASSERT_TRUE, which returns from its function, so the outcome is
	// kept for each test to check.
	bool Started = false;
};

TEST(DemoGame, APupilWithoutSavedProgressStartsAtTheFirstLevel)
{
	const FPupilService Pupil;
	ASSERT_TRUE(Pupil.Started);
	const FGameRun Run = Pupil.Play();
	EXPECT_EQ(Run.ExitCode, 0) << Run.Out << Run.Err;
	EXPECT_NE(Run.Out.find("No saved progress yet (the service says: No saved progress): starting at level 1"),
	          std::string::npos)
	    << Run.Out;
	// From a total of 0, the 50 points of level 1 give 50, and the next level is 2. The ampersands
	// on both sides pin the whole values: totalScore=500 would not match.
	EXPECT_NE(Pupil.BodyOf("/sendscore").find("&totalScore=50&currentLevel=2&"), std::string::npos)
	    << Pupil.BodyOf("/sendscore");
}

TEST(DemoGame, AProgressReplyItCannotUseStopsTheGameBeforeAnythingIsOverwritten)
{
	struct FCase
	{
		const char* Name;
		FScriptedReply Reply;
	};
	// Each reply follows a login that worked: text that is no JSON, a refusal other than "No saved
	// progress", a missing Result, a score beyond 32 bits and an HTTP error whose body claims
	// success. Taking any of them for a new pupil would start at level 1 and overwrite the 400
	// points.
	const FCase Cases[] = {
	    {"NotJson", FScriptedReply{200, "<html>proxy login</html>", "text/html"}},
	    {"AnotherRefusal", FScriptedReply{200, R"({"Result":"KO","Message":"Unknown pupil"})"}},
	    {"NoResult", FScriptedReply{200, R"({"Content":{"currentLevel":"1"}})"}},
	    {"UnreadableNumbers",
	     FScriptedReply{200, R"({"Result":"OK","Message":"","Content":{"currentLevel":"1","lastLevel":"1",)"
	                         R"("totalScore":"99999999999","selectedCharacters":"1"}})"}},
	    {"ServerError", FScriptedReply{500, R"({"Result":"OK"})"}},
	};
	for (const FCase& Case : Cases)
	{
		// A new service for each case keeps the requests and the progress of one case out of the
		// next.
		FPupilService Pupil({FPupilService::Progress("2", "400")});
		ASSERT_TRUE(Pupil.Started);
		Pupil.Service->ScriptReply("/loadscore", Case.Reply);
		const FGameRun Run = Pupil.Play();
		EXPECT_EQ(Run.ExitCode, 1) << Case.Name << ": " << Run.Out << Run.Err;
		EXPECT_NE(Run.Err.find("Loading the saved progress failed"), std::string::npos) << Case.Name << Run.Err;
		EXPECT_FALSE(Pupil.Received("/sendscore")) << Case.Name << ": the saved progress must stay as it was";
		// Looks at the stored record as well as at the requests: nothing was sent, and the total
		// is still 400.
		FSavedProgress Kept;
		ASSERT_TRUE(Pupil.Service->FindSavedProgress("7", "KORVANTHADE", Kept));
		EXPECT_EQ(Kept.TotalScore, "400") << Case.Name;
	}
}

TEST(DemoGame, AScoreAtTheTopOfTheRangeStaysThere)
{
	// This is the largest 32-bit signed number. The 50 points of the level must not be added past
	// it: a sum that wrapped around would be -2147483599.
	const FPupilService Pupil({FPupilService::Progress("1", "2147483647")});
	ASSERT_TRUE(Pupil.Started);
	const FGameRun Run = Pupil.Play();
	EXPECT_EQ(Run.ExitCode, 0) << Run.Out << Run.Err;
	EXPECT_NE(Pupil.BodyOf("/sendscore").find("&totalScore=2147483647&"), std::string::npos)
	    << Pupil.BodyOf("/sendscore");
}

TEST(DemoGame, WhatTheServiceAndTheUserWroteIsPrintedHarmlessly)
{
	const FPupilService Pupil;
	ASSERT_TRUE(Pupil.Started);
	// The JSON escape stands for the ESC character, which together with "[2J" is the terminal
	// sequence that clears the screen. The game must print a question mark in its place.
	Pupil.Service->ScriptReply("/login", FScriptedReply{200, "{\"Result\":\"KO\",\"Message\":\"bad\\u001b[2Jthing\"}"});
	const std::string Url = Pupil.Service->GetUrl("");
	const std::string WithCredentials = "http://someone:url-secret@" + Url.substr(std::string("http://").size());
	const FGameRun Run = RunGame({"-service=" + WithCredentials, "-user=mario.rossi", KeyOverride()},
	                             {"KORVANTHADE_PASSWORD=the-right-one"});
	EXPECT_EQ(Run.ExitCode, 1) << Run.Out << Run.Err;
	EXPECT_NE(Run.Err.find("bad?[2Jthing"), std::string::npos) << "control characters are not passed to the terminal";
	EXPECT_EQ(Run.Err.find('\x1b'), std::string::npos);
	EXPECT_NE(Run.Out.find("Playing against the school service at http://127.0.0.1:"), std::string::npos) << Run.Out;
	ExpectNoSecrets(Run, {"url-secret", "the-right-one", ServiceKey});
}
/** Runs the game on a pseudo-terminal, as a user at a terminal does, typing Input at its first prompt. */
FGameRun RunGameAtTerminal(const std::vector<std::string>& Arguments, const std::string& Input)
{
	// Built before the fork, so the child has little left to do before it becomes the game.
	FCStringArray Argv(GameCommandLine(Arguments));
	int Terminal = -1;
	// The pseudo-terminal becomes the child's input, output and error at once, so everything the
	// game prints lands in Run.Out and Run.Err stays empty.
	const pid_t Child = ::forkpty(&Terminal, nullptr, nullptr, nullptr);
	// Only the child enters here. Without the variable the game has to ask for the password; _exit
	// is reached only when execv fails, and it ends the child without running the exit handlers of
	// the test program.
	if (Child == 0)
	{
		::unsetenv("KORVANTHADE_PASSWORD");
		::execv(Argv.Get()[0], Argv.Get());
		::_exit(127);
	}
	FGameRun Run;
	bool bTyped = false;
	pollfd Fd{Terminal, POLLIN, 0};
	while (Child > 0 && ::poll(&Fd, 1, 60000) > 0)
	{
		char Buffer[4096];
		const ssize_t Read = ::read(Terminal, Buffer, sizeof(Buffer));
		// On Linux, reading a pseudo-terminal whose other side has closed fails with an error
		// instead of returning 0, so a negative result is also the normal end of the run.
		if (Read <= 0)
		{
			break;
		}
		Run.Out.append(Buffer, static_cast<size_t>(Read));
		// Searches all output so far, because the prompt may arrive split over two reads. It also
		// stays in Run.Out, so bTyped is needed to type only once.
		if (!bTyped && Run.Out.find("Password: ") != std::string::npos)
		{
			bTyped = true;
			// Text typed while the terminal still echoes would come back in Run.Out and look like
			// a printed password, hence the wait for the prompt.
			[[maybe_unused]] const ssize_t Written = ::write(Terminal, Input.data(), Input.size());
		}
	}
	::close(Terminal);
	int Status = 0;
	if (Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
	{
		Run.ExitCode = WEXITSTATUS(Status);
	}
	return Run;
}

TEST(DemoGame, AtATerminalThePasswordIsAskedForWithoutEcho)
{
	const FPupilService Pupil;
	ASSERT_TRUE(Pupil.Started);
	const FGameRun Run = RunGameAtTerminal(
	    {"-service=" + Pupil.Service->GetUrl(""), "-user=mario.rossi", KeyOverride()}, "the-right-one\n");
	EXPECT_EQ(Run.ExitCode, 0) << Run.Out;
	EXPECT_NE(Run.Out.find("Password: "), std::string::npos) << Run.Out;
	EXPECT_NE(Run.Out.find("Logged out"), std::string::npos) << "the typed password logged the pupil in";
	// The terminal's echo arrives through the same descriptor as the game's output, so an echoed
	// password would be found here.
	ExpectNoSecrets(Run, {"the-right-one", ServiceKey});

	// Pressing only Enter gives an empty password, which must end the game with a reason instead
	// of a login attempt.
	const FGameRun Empty =
	    RunGameAtTerminal({"-service=" + Pupil.Service->GetUrl(""), "-user=mario.rossi", KeyOverride()}, "\n");
	EXPECT_EQ(Empty.ExitCode, 1);
	EXPECT_NE(Empty.Out.find("no password given"), std::string::npos) << Empty.Out;
}
} // namespace
