// SPDX-License-Identifier: MIT
#include "platform/audio/AudioOutput.h"

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {
	// OpenAL Soft reads its configuration (drivers, the wave file name) once, at the first
	// OpenAL call of the process, and keeps it for the life of the process. What it was set
	// up for is therefore process state that outlives every World: it is deliberately not
	// reset on World teardown, because the library it mirrors is not either.
	enum class OpenAlSetup { Untouched, Default, Wave };
	OpenAlSetup setup = OpenAlSetup::Untouched;
	std::string setupWavePath;

	// In OpenAL Soft's configuration files '$' starts a variable ("$$" is a '$').
	std::string EscapeConfigValue(const std::string &value)
	{
		std::string escaped;
		for(char c : value)
		{
			escaped += c;
			if(c == '$')
				escaped += '$';
		}
		return escaped;
	}

	std::string TemporaryFolder()
	{
		const char *folder = std::getenv("TMPDIR");
		return folder && *folder ? folder : "/tmp";
	}

	// Holds stderr on /dev/null while the default device is probed: with no sound card the
	// ALSA library prints half a dozen lines of its own, and the game owes the user one line.
	// Left alone when ALSOFT_LOGLEVEL asks OpenAL for diagnostics.
	class QuietStderr {
	public:
		QuietStderr()
		{
			if(std::getenv("ALSOFT_LOGLEVEL"))
				return;
			std::fflush(stderr);
			saved = dup(STDERR_FILENO);
			const int devNull = open("/dev/null", O_WRONLY);
			if(saved < 0 || devNull < 0)
			{
				if(devNull >= 0)
					close(devNull);
				return;
			}
			dup2(devNull, STDERR_FILENO);
			close(devNull);
		}
		~QuietStderr()
		{
			if(saved < 0)
				return;
			std::fflush(stderr);
			dup2(saved, STDERR_FILENO);
			close(saved);
		}
		QuietStderr(const QuietStderr &) = delete;
		QuietStderr &operator=(const QuietStderr &) = delete;

	private:
		int saved = -1;
	};

	std::unique_ptr<AudioBackend> OpenDefault()
	{
		if(setup == OpenAlSetup::Wave)
		{
			Log::Warning("audio: this process records into " + setupWavePath +
			             " and OpenAL cannot switch to the sound device; the game plays silently");
			return std::make_unique<NullAudioBackend>();
		}
		setup = OpenAlSetup::Default;
		std::string error;
		std::unique_ptr<OpenAlBackend> backend;
		{
			QuietStderr quiet;
			backend = OpenAlBackend::Open(nullptr, error);
		}
		if(!backend)
		{
			Log::Warning("audio: " + error + "; the game plays silently (set ALSOFT_LOGLEVEL=3 to see why)");
			return std::make_unique<NullAudioBackend>();
		}
		Log::Info("audio: sound device '" + backend->DeviceName() + "'");
		return backend;
	}

	std::unique_ptr<AudioBackend> OpenWave(const std::string &path, std::string &error)
	{
		if(setup == OpenAlSetup::Default)
		{
			error = "cannot record into " + path + ": this process has already opened the sound device, and "
			        "OpenAL reads its output once per process; record in a process of its own";
			return nullptr;
		}
		if(setup == OpenAlSetup::Wave && path != setupWavePath)
		{
			error = "cannot record into " + path + ": this process already records into " + setupWavePath +
			        ", and OpenAL takes one wave file per process";
			return nullptr;
		}
		if(setup == OpenAlSetup::Untouched)
		{
			// The wave writer has no API: it is chosen and pointed at its file by OpenAL's
			// configuration, so a configuration file of our own goes first in line for the
			// one moment OpenAL reads it.
			const std::string configPath =
			    TemporaryFolder() + "/slipstream-alsoft-" + std::to_string(getpid()) + ".conf";
			{
				std::ofstream config(configPath, std::ios::trunc);
				config << "[general]\n"
				          "drivers = wave\n"
				          "channels = stereo\n"
				          "frequency = 44100\n"
				          "sample-type = float32\n"
				          "hrtf = false\n"
				          "[wave]\n"
				          "file = "
				       << EscapeConfigValue(path) << "\n";
				if(!config)
				{
					error = "cannot record into " + path + ": could not write OpenAL's configuration to " +
					        configPath + "; set TMPDIR to a folder that can be written";
					return nullptr;
				}
			}
			setenv("ALSOFT_CONF", configPath.c_str(), 1);
			setenv("ALSOFT_DRIVERS", "wave", 1);
			setup = OpenAlSetup::Wave;
			setupWavePath = path;
			std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open(nullptr, error);
			std::remove(configPath.c_str());
			if(!backend)
			{
				error = "cannot record into " + path + ": OpenAL's wave writer could not open the file (" + error +
				        "); check that its folder exists and can be written";
				return nullptr;
			}
			Log::Info("audio: recording what is heard into " + path);
			return backend;
		}
		std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open(nullptr, error);
		if(!backend)
		{
			error = "cannot record into " + path + ": OpenAL's wave writer could not open the file again (" + error +
			        ")";
			return nullptr;
		}
		Log::Info("audio: recording what is heard into " + path + " (rewritten)");
		return backend;
	}
}

std::optional<AudioOutputChoice> AudioOutputChoice::Parse(std::string_view option, std::string &error)
{
	AudioOutputChoice choice;
	if(option == "null")
	{
		choice.kind = Kind::Null;
		return choice;
	}
	if(option == "default")
	{
		choice.kind = Kind::Device;
		return choice;
	}
	constexpr std::string_view WAVE_PREFIX = "wave:";
	if(option.substr(0, WAVE_PREFIX.size()) != WAVE_PREFIX)
	{
		error = "unknown audio output '" + std::string(option) + "'; expected null, default or wave:PATH";
		return std::nullopt;
	}
	const std::string path(option.substr(WAVE_PREFIX.size()));
	if(path.empty())
	{
		error = "audio output wave: needs a file name, as in wave:ride.wav";
		return std::nullopt;
	}
	// OpenAL's configuration ends a value at '#' or a line break and trims spaces at its ends.
	if(path.find_first_of("#\n\r") != std::string::npos || path.front() == ' ' || path.front() == '\t' ||
	   path.back() == ' ' || path.back() == '\t')
	{
		error = "audio output wave:" + path +
		        ": OpenAL cannot record to a path with '#', a line break or spaces at its ends; choose another name";
		return std::nullopt;
	}
	choice.kind = Kind::Wave;
	choice.wavePath = path;
	return choice;
}

std::unique_ptr<AudioBackend> OpenAudioOutput(const AudioOutputChoice &choice, std::string &error)
{
	switch(choice.kind)
	{
	case AudioOutputChoice::Kind::Null:
		return std::make_unique<NullAudioBackend>();
	case AudioOutputChoice::Kind::Wave:
		return OpenWave(choice.wavePath, error);
	case AudioOutputChoice::Kind::Device:
		break;
	}
	return OpenDefault();
}

bool StartAudio(const std::string &audioOption, std::string &error)
{
	const std::optional<AudioOutputChoice> choice = AudioOutputChoice::Parse(audioOption, error);
	if(!choice)
		return false;
	std::unique_ptr<AudioBackend> backend = OpenAudioOutput(*choice, error);
	if(!backend)
		return false;
	AudioSystem::Current().SetBackend(std::move(backend));
	return true;
}

bool AudioOutputRecordsInRealTime(const AudioOutputChoice &choice)
{
	return choice.kind == AudioOutputChoice::Kind::Wave;
}
