// The game executable: plays a short headless session of the demo game. By default against a school
// service it starts on 127.0.0.1 with a demo pupil; with -service= against the one given.

#include "Demo/DemoSession.h"
#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "SchoolService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace
{
// Used by the help text, the lookup and both error messages, so that they cannot disagree.
const char* const PasswordVariable = "KORVANTHADE_PASSWORD";

void PrintUsage()
{
	std::printf("Usage: Korvanthade [options]\n"
	            "\n"
	            "Plays a short session of the game: the entry map behind the loading screen, the level's time\n"
	            "of day and music, the pupil's login, the saved progress, one level played, the score sent,\n"
	            "the logout. One line per step; exit status 0 when the session went through.\n"
	            "\n"
	            "  -service=<url>    The school service's address; its operations are <url>/login, /logout,\n"
	            "                    /loadscore and /sendscore. Without it the game starts a local service on\n"
	            "                    127.0.0.1 with a demo pupil.\n"
	            "  -user=<name>      The pupil's user name (needed with -service).\n"
	            "  -NoLoadingScreen  Play without the loading-screen player.\n"
	            "  -help             This text.\n"
	            "\n"
	            "The password is read from the environment variable %s, or asked for at the prompt.\n"
	            "It is never taken from the command line, where other users of the machine could read it.\n"
	            "The service key comes from the game's configuration: Config/DefaultGame.ini, section\n"
	            "[/Script/Korvanthade.HTTPHelper], key ServiceKey; the engine's override\n"
	            "-ini:Game:[/Script/Korvanthade.HTTPHelper]:ServiceKey=<key> replaces it for one run (and is\n"
	            "visible to other users of the machine).\n",
	            PasswordVariable);
}

/** The terminal's settings while the prompt has echo off, to put back should the game be interrupted. */
termios GSavedTerminal{};
// The type a signal handler may share with the code it interrupts; volatile makes each access a
// real one.
volatile sig_atomic_t GEchoIsOff = 0;

// Puts the terminal back if echo is off, then raises the signal again with its default action, so
// that the process ends by that signal and its parent can see it.
void RestoreTerminalAndStop(int Signal)
{
	if (GEchoIsOff)
	{
		::tcsetattr(STDIN_FILENO, TCSANOW, &GSavedTerminal);
	}
	std::signal(Signal, SIG_DFL);
	std::raise(Signal);
}

enum class EPasswordSource
{
	// Tells the caller which message fits an empty password. None means that there was neither a
	// variable nor a terminal to ask at.
	Environment,
	Prompt,
	None,
};

/** The password from the environment, or typed at the terminal without echo. */
std::string ReadPassword(EPasswordSource& OutSource)
{
	// A variable that is set but empty counts as not set, and the prompt follows.
	if (const char* FromEnvironment = std::getenv(PasswordVariable); FromEnvironment && *FromEnvironment)
	{
		OutSource = EPasswordSource::Environment;
		return FromEnvironment;
	}
	// Without a terminal there is nobody to ask, so input from a pipe or a file is not read as a
	// password.
	if (!::isatty(STDIN_FILENO))
	{
		OutSource = EPasswordSource::None;
		return std::string();
	}
	OutSource = EPasswordSource::Prompt;
	// Echo goes off before the prompt shows, so that nothing typed after it can appear.
	const bool bHasTerminal = ::tcgetattr(STDIN_FILENO, &GSavedTerminal) == 0;
	if (bHasTerminal)
	{
		// Works on a copy, so GSavedTerminal keeps the settings to return to. The handlers and the
		// flag are set before echo goes off: a signal in between merely restores settings that
		// have not changed yet.
		termios Silent = GSavedTerminal;
		Silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
		std::signal(SIGINT, &RestoreTerminalAndStop);
		std::signal(SIGTERM, &RestoreTerminalAndStop);
		GEchoIsOff = 1;
		::tcsetattr(STDIN_FILENO, TCSANOW, &Silent);
	}
	// The prompt goes to standard error, which keeps standard output for the session's transcript.
	std::fprintf(stderr, "Password: ");
	std::fflush(stderr);
	std::string Password;
	std::getline(std::cin, Password);
	if (bHasTerminal)
	{
		::tcsetattr(STDIN_FILENO, TCSANOW, &GSavedTerminal);
		// Cleared only after the terminal is restored; a signal arriving between the two restores
		// it a second time, which does no harm.
		GEchoIsOff = 0;
		std::signal(SIGINT, SIG_DFL);
		std::signal(SIGTERM, SIG_DFL);
	}
	// With echo off the Enter key did not move the cursor, so the line is ended here.
	std::fprintf(stderr, "\n");
	return Password;
}

/** Whether a command-line token tries to hand over a password (-password=, --Password=, ...). */
bool IsPasswordArgument(const FString& Token)
{
	// Strips every leading dash before comparing, so "--Password=x" is tested as "Password=x".
	// Only the start is compared, which also catches longer names such as -passwordfile.
	FString Bare = Token;
	while (Bare.StartsWith(TEXT("-")))
	{
		Bare = Bare.Mid(1);
	}
	return Bare.StartsWith(TEXT("password"), ESearchCase::IgnoreCase);
}

/** The demo pupil of the local service, and the progress it has saved in the demo game. */
FSchoolServiceOptions LocalServiceOptions(const std::string& ServiceKey, const std::string& GameCode)
{
	FSchoolServiceOptions Options;
	Options.ServiceKey = ServiceKey;
	FPupil Pupil;
	Pupil.Username = "giulia.verdi";
	Pupil.Password = "demo-password";
	Pupil.Id = "1042";
	Pupil.Name = "Giulia";
	Pupil.Cognome = "Verdi";
	Pupil.Email = "giulia.verdi@example.org";
	Pupil.IdDocente = "77";
	Pupil.DocenteNome = "Marco";
	Pupil.DocenteCognome = "Bianchi";
	Pupil.DocenteScuola = "Scuola Media Dante Alighieri";
	Pupil.DocenteTipologiaScuola = "Scuola secondaria di primo grado";
	Pupil.DocenteIdTipologiaScuola = "2";
	Pupil.DocenteLocalitaIstitutoScolastico = "Torino";
	Options.Pupils.push_back(Pupil);
	// The progress belongs to the pupil through UserId. From these values the session plays level
	// 1 for 50 points and sends a total of 170, with level 2 as both the next and the furthest
	// level.
	FSavedProgress Progress;
	Progress.Id = "5001";
	Progress.UserId = Pupil.Id;
	Progress.GameCode = GameCode;
	Progress.CurrentLevel = "1";
	Progress.LastLevel = "1";
	Progress.TotalScore = "120";
	Progress.SelectedCharacters = "3";
	Options.SavedProgress.push_back(Progress);
	return Options;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	const FString CommandLine = FCommandLine::BuildFromArgV(ArgC, ArgV);
	// Param looks for the name after a dash, so the third test, whose name has a dash of its own,
	// accepts --help.
	if (FParse::Param(*CommandLine, TEXT("help")) || FParse::Param(*CommandLine, TEXT("h")) ||
	    FParse::Param(*CommandLine, TEXT("-help")))
	{
		PrintUsage();
		return 0;
	}
	// Checked before the engine or a service starts, so a password given this way ends the run at
	// once, with status 2 rather than the 1 of a failed session.
	for (const FString& Token : FParse::Tokens(*CommandLine))
	{
		if (IsPasswordArgument(Token))
		{
			std::fprintf(stderr,
			             "Korvanthade: a password is not taken on the command line; set %s or type it at the prompt\n",
			             PasswordVariable);
			return 2;
		}
	}

	// Declared outside Prepare because the service has to go on answering after Prepare returns,
	// until GuardedMain is done.
	std::unique_ptr<FSchoolService> LocalService;
	// Handed to GuardedMain instead of being run here, since it reads the game's configuration
	// through GConfig. Each path that returns false has first printed its reason.
	const auto Prepare = [&]() -> bool
	{
		FDemoSession& Session = FDemoSession::Get();
		FString ServiceUrl;
		if (FParse::Value(*CommandLine, TEXT("service="), ServiceUrl))
		{
			while (ServiceUrl.EndsWith(TEXT("/")))
			{
				ServiceUrl = ServiceUrl.LeftChop(1);
			}
			if (!FParse::Value(*CommandLine, TEXT("user="), Session.Username) || Session.Username.IsEmpty())
			{
				std::fprintf(stderr, "Korvanthade: with -service, give the pupil's user name with -user=<name>\n");
				return false;
			}
			EPasswordSource Source = EPasswordSource::None;
			const std::string Password = ReadPassword(Source);
			if (Password.empty())
			{
				// The first message has no place for the variable's name; printf ignores the
				// surplus argument.
				std::fprintf(stderr,
				             Source == EPasswordSource::Prompt
				                 ? "Korvanthade: no password given\n"
				                 : "Korvanthade: no password: set %s or run the game at a terminal\n",
				             PasswordVariable);
				return false;
			}
			Session.Password = UTF8ToFString(Password.data(), Password.size());
			Session.ServiceBaseUrl = ServiceUrl;
			Session.Step(FString::Printf(TEXT("Playing against the school service at %s as %s"),
			                             *FDemoSession::PrintableUrl(ServiceUrl),
			                             *FDemoSession::Printable(Session.Username)));
			return true;
		}
		FString ServiceKey;
		// The local service gets the key from the same configuration entry that the game's helper
		// uses, so that the two agree. The saved progress is likewise filed under the session's
		// game code, which equals the GameCode default of the game instance.
		GConfig->GetString(TEXT("/Script/Korvanthade.HTTPHelper"), TEXT("ServiceKey"), ServiceKey, GGameIni);
		const FSchoolServiceOptions Options =
		    LocalServiceOptions(FStringToUTF8(ServiceKey), FStringToUTF8(Session.GameCode));
		LocalService = std::make_unique<FSchoolService>(Options);
		if (!LocalService->Start())
		{
			std::fprintf(stderr, "Korvanthade: the local school service did not start: %s\n",
			             LocalService->GetError().c_str());
			return false;
		}
		const std::string Url = LocalService->GetUrl("");
		// Filling in the session is what connects the two sides: the game instance takes its
		// address from here when it starts, and the name and password are those of the one pupil
		// the service knows.
		Session.ServiceBaseUrl = UTF8ToFString(Url.data(), Url.size());
		Session.Username = UTF8ToFString(Options.Pupils[0].Username.data(), Options.Pupils[0].Username.size());
		Session.Password = UTF8ToFString(Options.Pupils[0].Password.data(), Options.Pupils[0].Password.size());
		Session.Step(FString::Printf(TEXT("Started a local school service at %s with the demo pupil %s"),
		                             *Session.ServiceBaseUrl, *Session.Username));
		return true;
	};
	const int32 ExitCode = GuardedMain(*CommandLine, Prepare);
	// The engine is down, so no request is in flight any more.
	LocalService.reset();
	return ExitCode;
}
