// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include "Autopilot.h"
#include "GameSession.h"
#include "Play.h"
#include "PrefsCommand.h"
#include "RideReplays.h"
#include "Screenshot.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "core/GameManager.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/gl/Window.h"
#include "screens/InGamePlayView.h"
#include "screens/UIManager.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>

namespace {
	// The one set of values that every subcommand's options write into and the chosen run function
	// then reads. Several subcommands bind the same field (store, seed, dataFolder), so a field's
	// default here stands whenever its option is absent or does not exist for that subcommand.
	struct Settings {
		std::string store;
		uint64_t seed = 1;
		std::string window; // empty: the stored size
		bool fullscreen = false;
		std::string scriptFile;
		// Bound only by `script`; Play passes a fixed 60 instead.
		int fps = 60;
		bool render = false;
		// Optional rather than a number, so that "not given" stays distinct from an explicit 1.
		std::optional<float> renderScale; // --render-scale, over the stored RenderScale
		bool fpsOverlay = false;
		// Bound only by `script`, which is silent unless asked; Play passes "default" itself.
		std::string audio = "null";
		// The positional arguments of `prefs get` and `prefs set`; `get` fills the key alone.
		std::string key;
		std::string type;
		std::string value;
		std::string dataFolder;
		bool isVerbose = false;
		bool isDebug = false;
		std::string recordReplay; // script --record-replay PATH
		std::string replayFile;   // replay FILE
	};

	// What the help's "(default: see below)" refers to, each where it applies.
	constexpr const char *SAVES_NOTE =
	    "Saves: $XDG_DATA_HOME/slipstream/prefs.db (default ~/.local/share/slipstream/prefs.db).\n";
	constexpr const char *SCREENSHOTS_NOTE = "Screenshots (F12): $XDG_DATA_HOME/slipstream/screenshots/ "
	                                         "(default ~/.local/share/slipstream/screenshots/).\n";
	constexpr const char *DATA_NOTE =
	    "Content: the folder that holds content/, from --data-dir, else $SLIPSTREAM_DATA_DIR, else\n"
	    "  ../share/slipstream beside the program (installed) or share/slipstream in the build tree.\n";
	constexpr const char *LOG_NOTE =
	    "Log: $XDG_STATE_HOME/slipstream/slipstream.log (default ~/.local/state/slipstream/slipstream.log),\n"
	    "  the two runs before it in slipstream.log.1 and .2; --verbose adds debug lines.\n";

	// Starts the log file of a run that plays or runs a script. A log that cannot be written
	// costs only the file: the lines still go to stderr.
	void StartLog(const Settings &settings)
	{
		// Set first, so that the debug line with the log's path at the end already obeys
		// --verbose.
		Log::SetDebug(settings.isVerbose);
		const std::string path = Log::DefaultFilePath();
		if(path.empty())
		{
			Log::Warning("no log file: neither XDG_STATE_HOME nor HOME is set");
			return;
		}
		if(const std::string problem = Log::OpenFile(path); !problem.empty())
			Log::Warning(problem + "; the log goes to stderr only");
		else
			Log::Debug("log: " + path);
	}

	// "1280x720" (already checked by the option's validator).
	glm::ivec2 ParseWindowSize(const std::string &text)
	{
		// The validator's pattern guarantees one 'x' with two to five digits on each side, so
		// std::stoi can neither throw nor overflow. "1280x720" has its 'x' at index 4: characters
		// 0 to 3 give 1280, those from 5 on give 720.
		const size_t x = text.find('x');
		return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
	}

	// A window that loses the focus pauses a ride, as the pause button would: while it runs
	// and during its 3-2-1 as well, which would otherwise start the ride with nobody there.
	void PauseRunningRide()
	{
		// The in-game view being active is what counts as a ride here. Without a UIManager or that
		// view, losing the focus does nothing.
		UIManager *ui = World::CurrentService<UIManager>();
		if(ui && ui->inGamePlayViewObject && ui->inGamePlayViewObject->gameObject().ActiveSelf())
			ui->OnPause();
	}

	// Shared by the play options and `script`, so that both accept the same range. A CLI11
	// validator returns an empty string to accept the text and a message to refuse it.
	void AddRenderScaleOption(CLI::App &command, Settings &settings)
	{
		command
		    .add_option("--render-scale", settings.renderScale,
		                "Share of the window's width and height the 3D scene is drawn at (the HUD always at "
		                "full size)")
		    ->check(CLI::Validator(
		        [](std::string &text) {
			        // Written out rather than CLI::Range, which lets "nan" through.
			        char *end = nullptr;
			        // strtof leaves `end` at the first character it did not read: "0.75" ends at
			        // the terminator and passes, "0.75x" stops at the 'x' and is refused, and for
			        // an empty text `end` never moves from the start.
			        const float scale = std::strtof(text.c_str(), &end);
			        // Both bounds are inclusive. A NaN fails both comparisons, which is why they
			        // are written as conditions to accept and not as conditions to refuse.
			        return end != text.c_str() && *end == '\0' && scale >= 0.5f && scale <= 1.f
			                   ? std::string()
			                   : std::string("expected a number from 0.5 to 1");
		        },
		        "0.5-1"));
	}

	// Reports a command line that cannot be parsed, with the help of the given (sub)command after
	// the message, and gives exit status 2. Failures after parsing mostly give 1.
	int Usage(const CLI::App &app, const CLI::Error &error)
	{
		std::fprintf(stderr, "slipstream: %s\n\n%s", error.what(), app.help().c_str());
		return 2;
	}

	// Finds the game's content before anything reads it: false (after one line on stderr) when
	// there is none, so a game without its content never starts with no cars and no sounds.
	bool UseDataFolder(const Settings &settings)
	{
		DataFolderSearch search = DataFolderSearch::FromProcess();
		// Empty when --data-dir was not given; the search then goes on to the other places that
		// DATA_NOTE lists.
		search.given = settings.dataFolder;
		const DataFolderResult found = FindDataFolder(search);
		if(found.folder.empty())
		{
			std::fprintf(stderr, "slipstream: %s\n", found.error.c_str());
			return false;
		}
		SetDataFolder(found.folder);
		Log::Info(std::string("slipstream ") + SLIPSTREAM_VERSION + ", content from " + found.folder);
		return true;
	}

	// The given path, or else the default one. `error` is written only when the default is asked
	// for, and callers take an empty path, not a filled `error`, as the failure.
	std::string StorePathOr(const std::string &given, std::string &error)
	{
		return given.empty() ? DefaultStorePath(error) : given;
	}

	// Runs the windowed game. The log is started first so that the lines about the content and the
	// store reach it; a failure in any step before the game loop gives exit status 1.
	int Play(const Settings &settings)
	{
		StartLog(settings);
		if(!UseDataFolder(settings))
			return 1;
		std::string error;
		const std::string storePath = StorePathOr(settings.store, error);
		if(storePath.empty())
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		Log::Debug("store: " + storePath);
		PlayOptions options;
		if(!settings.window.empty())
			options.windowSize = ParseWindowSize(settings.window);
		options.isFullscreen = settings.fullscreen;
		options.screenshotFolder = DefaultScreenshotFolder();
		options.renderScale = settings.renderScale;
		options.isFpsOverlayShown = settings.fpsOverlay;
		// The world passed in is not needed, as PauseRunningRide looks up the current world's
		// UIManager itself.
		options.onFocusLost = [](World &) { PauseRunningRide(); };
		// The window opens while the session builds its menu level, as for a rendered script;
		// it takes the stored video settings, which the session has read by then.
		PlayWindow opened;
		// Called from within GameSession::Start, before there is a session to ask, so the device
		// comes from World::Current(). It captures `opened` and `options` by reference; both
		// outlive that call.
		const GameSession::Alongside openWindow = [&](const std::function<void()> &startMenuLevel) {
			opened = OpenPlayWindow(World::Current().device, options, startMenuLevel);
		};
		// The fields stand in the same order as in RunScript: store, seed, frame rate, audio
		// output, a flag that is true only for scripts, and the debug aids.
		std::unique_ptr<GameSession> session = GameSession::Start(
		    {storePath, settings.seed, 60, "default", false, settings.isDebug}, error, {}, openWindow);
		if(!session)
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		// The session stays owned here until the game returns, while the window is handed over.
		return RunWindowedGame(*session, options, std::move(opened));
	}

	// Runs a script to its end. The exit status is 2 when the script does not load, 1 when the
	// setup fails, and otherwise the runner's own, unless a replay that was asked for could not be
	// written.
	int RunScript(const Settings &settings)
	{
		// Loaded before the log is started, so a script with an error ends the run without
		// touching the log or looking for the content.
		std::variant<Script, ScriptError> loaded = LoadScript(settings.scriptFile);
		if(auto *error = std::get_if<ScriptError>(&loaded))
		{
			std::fprintf(stderr, "%s\n", error->Message().c_str());
			return 2;
		}
		StartLog(settings);
		if(!UseDataFolder(settings))
			return 1;
		// An empty store is passed on as it is and not through StorePathOr, so a script without
		// --store leaves the player's saves alone.
		Log::Debug("script: " + settings.scriptFile + "; store: " +
		           (settings.store.empty() ? std::string("a fresh one in memory") : settings.store));
		std::string error;
		// With --render the window opens while the session builds its menu level: loading the
		// graphics driver takes longer than the level, and neither needs the other.
		std::unique_ptr<Window> window;
		// Filled inside the callback but looked at only after the session has started, since the
		// callback returns nothing.
		std::string windowError;
		GameSession::Alongside openWindow;
		if(settings.render)
			openWindow = [&](const std::function<void()> &startMenuLevel) {
				// The size is fixed, as `script` has no --window option.
				window = RenderedScript::OpenWindow({1280, 720}, windowError, startMenuLevel);
			};
		std::unique_ptr<GameSession> session = GameSession::Start(
		    {settings.store, settings.seed, settings.fps, settings.audio, true, settings.isDebug}, error, {},
		    openWindow);
		if(!session)
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		// A script's wall clock starts at the real time and then runs with the frames, so a
		// replay sees the same time steps (a script may set it with `utc set`).
		session->world->clock.Set(session->world->clock.Now());
		std::unique_ptr<RenderedScript> rendered;
		if(settings.render)
		{
			// A null window is the only sign that opening it failed. A session that failed to
			// start has been reported before this, so its error takes precedence.
			if(!window)
			{
				std::fprintf(stderr, "slipstream: %s\n", windowError.c_str());
				return 1;
			}
			rendered = std::make_unique<RenderedScript>(*session->world, std::move(window));
			rendered->window().SetRenderScaleOverride(settings.renderScale);
		}
		// Made before the runner, so that it is in place from the script's first frame, and only
		// when a path was given.
		std::optional<RideRecorder> recorder;
		if(!settings.recordReplay.empty())
			recorder.emplace(*session->world);
		// std::get cannot throw here: the error alternative has already returned above.
		ScriptRunner runner(*session->world, std::get<Script>(loaded));
		runner.autopilot = &DriveAutopilot;
		if(rendered)
			runner.screenshot = &WriteScreenshot;
		const int status = runner.Run();
		if(!recorder)
			return status;
		// Empty when no ride reached its summary. A replay that was asked for but not written
		// turns a script's status 0 into 1, while a script that failed keeps its own status.
		if(!recorder->LastRide())
		{
			std::fprintf(stderr,
			             "slipstream: no replay written to %s: the script drove no ride to its summary\n",
			             settings.recordReplay.c_str());
			return status != 0 ? status : 1;
		}
		// Reached whatever the script's status, so a failing script still leaves the replay of its
		// last finished ride.
		if(const std::string problem = WriteReplayFile(settings.recordReplay, *recorder->LastRide());
		   !problem.empty())
		{
			std::fprintf(stderr, "slipstream: %s\n", problem.c_str());
			return status != 0 ? status : 1;
		}
		return status;
	}

	int RunReplay(const Settings &settings)
	{
		StartLog(settings);
		if(!UseDataFolder(settings))
			return 1;
		return RunReplayCommand(settings.replayFile);
	}
} // namespace

// Declares all the options, parses the arguments into one Settings and hands it to the function of
// the subcommand found. The result is the process's exit status.
int RunCommandLine(int argc, char **argv)
{
	// Declared before the app because the options hold references to its fields and write through
	// them during the parse.
	Settings settings;
	CLI::App app{"Slipstream: an arcade traffic-racing game on an endless four-lane highway.", "slipstream"};
	app.set_version_flag("-v,--version", std::string("slipstream ") + SLIPSTREAM_VERSION);
	// None or one: without a subcommand the run falls through to Play at the end.
	app.require_subcommand(0, 1);

	auto addDataFolderOption = [&](CLI::App &command) {
		command.add_option("--data-dir", settings.dataFolder,
		                   "The folder that holds the game's content/ (default: see below)");
	};
	auto addVerboseFlag = [&](CLI::App &command) {
		command.add_flag("--verbose", settings.isVerbose, "Write debug lines to the log and stderr as well");
	};
	// Applied to the app itself and to `play`, so `slipstream --seed 5` and `slipstream play
	// --seed 5` fill the same field.
	auto addPlayOptions = [&](CLI::App &command) {
		command.add_option("--store", settings.store, "The save file to use (default: see below)");
		command
		    .add_option(
		        "--window", settings.window,
		        "Window size WIDTHxHEIGHT for this run (default: the size chosen last, 1280x720 at first)")
		    ->check(CLI::Validator(
		        [](std::string &text) {
			        // regex_match must match the whole text, so each side runs from 10 to 99999
			        // without a leading zero; "800x" and "0800x600" are refused.
			        return std::regex_match(text, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}"))
			                   ? std::string()
			                   : std::string("expected WIDTHxHEIGHT, like 1280x720");
		        },
		        "WxH"));
		command.add_flag("--fullscreen", settings.fullscreen,
		                 "Start in borderless full screen for this run (default: as chosen last)");
		AddRenderScaleOption(command, settings);
		command.add_flag("--fps-overlay", settings.fpsOverlay,
		                 "Show frame time, tick time and draw calls in the top left corner (F3 toggles)");
		command.add_option("--seed", settings.seed, "Seed of the random generator");
		addDataFolderOption(command);
		addVerboseFlag(command);
		command.add_flag("--debug", settings.isDebug,
		                 "Build the development aids (the night level's light-probing toggle)");
	};
	addPlayOptions(app);

	CLI::App *play = app.add_subcommand("play", "Start the game in a window (the default)");
	addPlayOptions(*play);

	CLI::App *script = app.add_subcommand("script", "Run an automation script headless (docs/scripting.md)");
	script->add_option("FILE", settings.scriptFile, "The script to run")->required();
	script->add_option("--store", settings.store, "The save file to use (default: a fresh one in memory)");
	script->add_option("--seed", settings.seed, "Seed of the random generator");
	script->add_option("--fps", settings.fps, "Frames per second of the fixed frame rate")
	    ->check(CLI::Range(1, 1000));
	addDataFolderOption(*script);
	addVerboseFlag(*script);
	script->add_flag("--render", settings.render, "Draw every frame in a window (needs a display)");
	AddRenderScaleOption(*script, settings);
	script->add_flag("--debug", settings.isDebug,
	                 "Build the development aids (the night level's light-probing toggle)");
	script
	    ->add_option(
	        "--audio", settings.audio,
	        "Sound output: null (the default), default (the sound device), or wave:PATH to record a WAV file")
	    ->check(CLI::Validator(
	        [](std::string &text) {
		        // Searching backwards from position 0 tests the start of the text only. The size
		        // must exceed the 5 characters of "wave:", so a prefix without a path is refused.
		        return text == "null" || text == "default" || (text.rfind("wave:", 0) == 0 && text.size() > 5)
		                   ? std::string()
		                   : std::string("expected null, default or wave:PATH");
	        },
	        "null|default|wave:PATH"));

	script->add_option("--record-replay", settings.recordReplay,
	                   "Write the replay of the last ride the script drove to its summary to PATH");

	CLI::App *replay = app.add_subcommand(
	    "replay", "Play a ride's replay headless and check it ends as recorded (docs/replays.md)");
	replay->add_option("FILE", settings.replayFile, "The .ssreplay file")->required();
	addDataFolderOption(*replay);
	addVerboseFlag(*replay);

	CLI::App *prefs = app.add_subcommand("prefs", "Read or change the saves");
	prefs->add_option("--store", settings.store, "The save file to use (default: see below)");
	// Exactly one of dump, get and set must follow; a bare `prefs` is a parse error.
	prefs->require_subcommand(1);
	CLI::App *dump = prefs->add_subcommand("dump", "Print every stored key as JSON");
	CLI::App *get = prefs->add_subcommand("get", "Print the value stored under KEY");
	get->add_option("KEY", settings.key, "The key")->required();
	CLI::App *set = prefs->add_subcommand("set", "Store VALUE under KEY");
	set->add_option("KEY", settings.key, "The key")->required();
	set->add_option("TYPE", settings.type, "int, float or string")
	    ->required()
	    ->check(CLI::IsMember({"int", "float", "string"}));
	set->add_option("VALUE", settings.value, "The value")->required();
	for(CLI::App *command : {dump, get, set})
		command->add_option("--store", settings.store, "The save file to use (default: see below)");

	// Set last: subcommands made after a footer would inherit it.
	app.footer(std::string("Without a subcommand, slipstream plays.\n") + SAVES_NOTE + SCREENSHOTS_NOTE +
	           DATA_NOTE + LOG_NOTE);
	play->footer(std::string(SAVES_NOTE) + SCREENSHOTS_NOTE + DATA_NOTE + LOG_NOTE);
	// No note on the saves: a script's default store is in memory, and `replay` takes no store at
	// all.
	script->footer(std::string(DATA_NOTE) + LOG_NOTE);
	replay->footer(std::string(DATA_NOTE) + LOG_NOTE);
	for(CLI::App *command : {prefs, dump, get, set})
		command->footer(SAVES_NOTE);

	// CLI::Success derives from CLI::ParseError, so its handler has to come first, or --help and
	// --version would be reported as errors. In the other handler the subcommands of `prefs` are
	// tried before `prefs`, which counts as parsed too when one of them fails.
	try
	{
		app.parse(argc, argv);
	}
	catch(const CLI::Success &success)
	{
		return app.exit(success);
	}
	catch(const CLI::ParseError &error)
	{
		// Show the usage of the subcommand that was being parsed.
		for(CLI::App *command : {dump, get, set, prefs, script, replay, play})
			if(command->parsed())
				return Usage(*command, error);
		// No subcommand had been reached, so the mistake lies in the options of the app itself.
		return Usage(app, error);
	}

	if(script->parsed())
		return RunScript(settings);
	if(replay->parsed())
		return RunReplay(settings);
	if(prefs->parsed())
	{
		std::string error;
		const std::string storePath = StorePathOr(settings.store, error);
		if(storePath.empty())
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		if(dump->parsed())
			return PrefsDump(storePath);
		if(get->parsed())
			return PrefsGet(storePath, settings.key);
		// `prefs` requires one of its three subcommands, so only `set` is left here.
		return PrefsSet(storePath, settings.key, settings.type, settings.value);
	}
	// Reached both for `play` and for no subcommand.
	return Play(settings);
}
