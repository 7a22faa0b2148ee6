// SPDX-License-Identifier: MIT
#include "platform/audio/AudioOutput.h"

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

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

	// A configuration file in a folder of its own (mkdtemp: made new, mode 0700), written
	// with an exclusive open that follows no link. Remove() takes both away; a process that
	// ends before that (an error path, a signal after the write) still removes them at exit.
	class PrivateConfig {
	public:
		static std::optional<PrivateConfig> Write(const std::string &text, std::string &error)
		{
			std::string folder = TemporaryFolder() + "/slipstream-alsoft-XXXXXX";
			if(!mkdtemp(folder.data()))
			{
				error = "no private folder in " + TemporaryFolder() + ": " + std::strerror(errno);
				return std::nullopt;
			}
			PrivateConfig config(folder);
			const int fd =
			    open(config.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
			if(fd < 0)
			{
				error = config.Path() + ": " + std::strerror(errno);
				config.Remove();
				return std::nullopt;
			}
			size_t written = 0;
			while(written < text.size())
			{
				const ssize_t n = write(fd, text.data() + written, text.size() - written);
				if(n < 0 && errno == EINTR)
					continue;
				if(n <= 0)
					break;
				written += static_cast<size_t>(n);
			}
			const bool isClosed = close(fd) == 0;
			if(written < text.size() || !isClosed)
			{
				error = config.Path() + ": " + std::strerror(errno);
				config.Remove();
				return std::nullopt;
			}
			return config;
		}

		std::string Path() const { return folder + "/alsoft.conf"; }
		void Remove() const
		{
			unlink(Path().c_str());
			rmdir(folder.c_str());
			std::erase(LeftBehind(), folder);
		}

	private:
		explicit PrivateConfig(std::string madeFolder) : folder(std::move(madeFolder))
		{
			// The list is made before the exit hook is registered, so it is still there when
			// the hook runs.
			std::vector<std::string> &left = LeftBehind();
			static const bool isHooked = std::atexit([] {
				                             for(const std::string &left : LeftBehind())
				                             {
					                             unlink((left + "/alsoft.conf").c_str());
					                             rmdir(left.c_str());
				                             }
			                             }) == 0;
			(void)isHooked;
			left.push_back(folder);
		}
		static std::vector<std::string> &LeftBehind()
		{
			static std::vector<std::string> folders;
			return folders;
		}

		std::string folder;
	};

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

	std::string WaveConfig(const std::string &path)
	{
		return "[general]\n"
		       "drivers = wave\n"
		       "channels = stereo\n"
		       "frequency = 44100\n"
		       "sample-type = float32\n"
		       "hrtf = false\n"
		       "[wave]\n"
		       "file = " +
		       EscapeConfigValue(path) + "\n";
	}

	// The default device, or null while there is none (quietly: it is retried every few seconds).
	std::unique_ptr<AudioBackend> ReopenDefault()
	{
		std::string error;
		std::unique_ptr<OpenAlBackend> backend;
		{
			QuietStderr quiet;
			backend = OpenAlBackend::Open(nullptr, error);
		}
		if(backend)
			Log::Info("audio: sound device '" + backend->DeviceName() + "'");
		return backend;
	}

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
			Log::Warning("audio: " + error + "; the game plays silently and looks for a device every " +
			             std::to_string(static_cast<int>(AudioSystem::DEVICE_RETRY_SECONDS)) +
			             " s (set ALSOFT_LOGLEVEL=3 to see why)");
			return std::make_unique<NullAudioBackend>();
		}
		Log::Info("audio: sound device '" + backend->DeviceName() + "'");
		return backend;
	}

	std::unique_ptr<AudioBackend> OpenWave(const std::string &path, std::string &error)
	{
		if(setup == OpenAlSetup::Default)
		{
			error = "cannot record into " + path +
			        ": this process has already opened the sound device, and "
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
			// one moment OpenAL reads it. It lives in a folder only this user can enter, made
			// afresh, so nothing planted in the shared temporary folder is written through.
			std::string folderError;
			const std::optional<PrivateConfig> config = PrivateConfig::Write(WaveConfig(path), folderError);
			if(!config)
			{
				error = "cannot record into " + path + ": could not write OpenAL's configuration (" +
				        folderError + "); set TMPDIR to a folder that can be written";
				return nullptr;
			}
			setenv("ALSOFT_CONF", config->Path().c_str(), 1);
			setenv("ALSOFT_DRIVERS", "wave", 1);
			setup = OpenAlSetup::Wave;
			setupWavePath = path;
			std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open(nullptr, error);
			// OpenAL has read it now and never reads it again.
			config->Remove();
			if(!backend)
			{
				error = "cannot record into " + path + ": OpenAL's wave writer could not open the file (" +
				        error + "); check that its folder exists and can be written";
				return nullptr;
			}
			Log::Info("audio: recording what is heard into " + path);
			return backend;
		}
		std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open(nullptr, error);
		if(!backend)
		{
			error = "cannot record into " + path + ": OpenAL's wave writer could not open the file again (" +
			        error + ")";
			return nullptr;
		}
		Log::Info("audio: recording what is heard into " + path + " (rewritten)");
		return backend;
	}
} // namespace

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
		        ": OpenAL cannot record to a path with '#', a line break or spaces at its ends; choose "
		        "another name";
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
	AudioSystem &audio = AudioSystem::Current();
	// A device that goes (or is missing now) is looked for again while the game runs; a
	// recording process can never switch to a device, so it has nothing to look for.
	const bool canReopen = choice->kind == AudioOutputChoice::Kind::Device && setup == OpenAlSetup::Default;
	const bool isMissing = std::string_view(backend->Name()) == "null";
	audio.SetBackend(std::move(backend));
	audio.KeepDevice(canReopen ? AudioSystem::Reopen(ReopenDefault) : AudioSystem::Reopen(), isMissing);
	return true;
}

bool AudioOutputPlaysInRealTime(const AudioOutputChoice &choice)
{
	return choice.kind != AudioOutputChoice::Kind::Null;
}
