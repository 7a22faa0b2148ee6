// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include "Autopilot.h"
#include "GameSession.h"
#include "Play.h"
#include "PrefsCommand.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "Screenshot.h"
#include "core/GameManager.h"
#include "screens/InGamePlayView.h"
#include "screens/UIManager.h"
#include "platform/Log.h"
#include "platform/World.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <regex>

namespace {
	struct Settings {
		std::string store;
		uint64_t seed = 1;
		std::string window = "1280x720";
		bool fullscreen = false;
		std::string scriptFile;
		int fps = 60;
		bool render = false;
		std::string audio = "null";
		std::string key;
		std::string type;
		std::string value;
		bool isDebug = false;
	};

	// "1280x720" (already checked by the option's validator).
	glm::ivec2 ParseWindowSize(const std::string &text)
	{
		const size_t x = text.find('x');
		return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
	}

	// A window that loses the focus pauses a ride, as the pause button would: while it runs
	// and during its 3-2-1 as well, which would otherwise start the ride with nobody there.
	void PauseRunningRide()
	{
		UIManager *ui = UIManager::applicationIsQuitting ? nullptr : UIManager::Instance();
		if(ui && ui->inGamePlayViewObject && ui->inGamePlayViewObject->gameObject().ActiveSelf())
			ui->OnPause();
	}

	int Usage(const CLI::App &app, const CLI::Error &error)
	{
		std::fprintf(stderr, "slipstream: %s\n\n%s", error.what(), app.help().c_str());
		return 2;
	}

	std::string StorePathOr(const std::string &given, std::string &error)
	{
		return given.empty() ? DefaultStorePath(error) : given;
	}

	int Play(const Settings &settings)
	{
		std::string error;
		const std::string storePath = StorePathOr(settings.store, error);
		if(storePath.empty())
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		std::unique_ptr<GameSession> session = GameSession::Start({storePath, settings.seed, 60, "default", settings.isDebug}, error);
		if(!session)
		{
			std::fprintf(stderr, "slipstream: %s\n", error.c_str());
			return 1;
		}
		PlayOptions options;
		options.windowSize = ParseWindowSize(settings.window);
		options.isFullscreen = settings.fullscreen;
		options.storePath = storePath;
		options.onFocusLost = [](World &) { PauseRunningRide(); };
		return RunWindowedGame(*session, options);
	}

	int RunScript(const Settings &settings)
	{
		std::variant<Script, ScriptError> loaded = LoadScript(settings.scriptFile);
		if(auto *error = std::get_if<ScriptError>(&loaded))
		{
			std::fprintf(stderr, "%s\n", error->Message().c_str());
			return 2;
		}
		std::string error;
		std::unique_ptr<GameSession> session =
			GameSession::Start({settings.store, settings.seed, settings.fps, settings.audio, settings.isDebug}, error);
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
			rendered = RenderedScript::Open(*session->world, {1280, 720}, error);
			if(!rendered)
			{
				std::fprintf(stderr, "slipstream: %s\n", error.c_str());
				return 1;
			}
		}
		ScriptRunner runner(*session->world, std::get<Script>(loaded));
		runner.autopilot = &DriveAutopilot;
		if(rendered)
			runner.screenshot = &WriteScreenshot;
		return runner.Run();
	}
}

int RunCommandLine(int argc, char **argv)
{
	Settings settings;
	CLI::App app{"Slipstream: an arcade traffic-racing game on an endless four-lane highway.", "slipstream"};
	app.set_version_flag("--version", std::string("slipstream ") + SLIPSTREAM_VERSION);
	app.require_subcommand(0, 1);

	auto addPlayOptions = [&](CLI::App &command) {
		command.add_option("--store", settings.store, "The save file to use (default: see below)");
		command.add_option("--window", settings.window, "Window size WIDTHxHEIGHT")
			->check(CLI::Validator([](std::string &text) {
				return std::regex_match(text, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}"))
				           ? std::string()
				           : std::string("expected WIDTHxHEIGHT, like 1280x720");
			}, "WxH"));
		command.add_flag("--fullscreen", settings.fullscreen, "Start in borderless full screen");
		command.add_option("--seed", settings.seed, "Seed of the random generator");
		command.add_flag("--debug", settings.isDebug, "Build the development aids (the night level's light-probing toggle)");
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
	script->add_flag("--render", settings.render, "Draw every frame in a window (needs a display)");
	script->add_flag("--debug", settings.isDebug, "Build the development aids (the night level's light-probing toggle)");
	script->add_option("--audio", settings.audio,
	                   "Sound output: null (the default), default (the sound device), or wave:PATH to record a WAV file")
		->check(CLI::Validator([](std::string &text) {
			return text == "null" || text == "default" || (text.rfind("wave:", 0) == 0 && text.size() > 5)
			           ? std::string()
			           : std::string("expected null or wave:PATH");
		}, "null|wave:PATH"));

	CLI::App *prefs = app.add_subcommand("prefs", "Read or change the saves");
	prefs->add_option("--store", settings.store, "The save file to use (default: see below)");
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
		command->add_option("--store", settings.store, "The save file to use");

	// Set last: subcommands made after it would inherit it.
	app.footer("Without a subcommand, slipstream plays.\n"
	           "Saves: $XDG_DATA_HOME/slipstream/prefs.db (default ~/.local/share/slipstream/prefs.db).");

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
		for(CLI::App *command : {dump, get, set, prefs, script, play})
			if(command->parsed())
				return Usage(*command, error);
		return Usage(app, error);
	}

	if(script->parsed())
		return RunScript(settings);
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
		return PrefsSet(storePath, settings.key, settings.type, settings.value);
	}
	return Play(settings);
}
