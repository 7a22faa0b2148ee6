// SPDX-License-Identifier: MIT
// From process start to the first frame of the home screen: each iteration starts the game
// binary (build/slipstream next to this benchmark's folder) as
//   slipstream script FIRST_FRAME --render --audio null
// with a script of one frame, so the process opens its window, boots the game into the menu
// level, draws and shows the home screen once and exits. The wall time of the whole process
// (exit included) is an upper bound of the time to an interactive home screen. The game's
// caches live in a scratch folder, filled by a first run that is not timed (a warm cache).
// Needs a display, like the other rendering benchmarks (the atlas alone does not):
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24"
//   build/bench/slipstream_bench --benchmark_filter=Startup --benchmark_repetitions=5
#include "platform/DiskCache.h"
#include "platform/render/Font.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
	std::filesystem::path GameBinary()
	{
		std::error_code error;
		const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
		return error ? std::filesystem::path() : self.parent_path().parent_path() / "slipstream";
	}

	// Runs the binary with the arguments, its output thrown away; its exit status or -1.
	int RunQuietly(const std::string &binary, const std::vector<std::string> &arguments)
	{
		std::vector<char *> argv;
		argv.push_back(const_cast<char *>(binary.c_str()));
		for(const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
		posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
		pid_t child = 0;
		const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		if(spawned != 0)
			return -1;
		int status = 0;
		if(waitpid(child, &status, 0) != child || !WIFEXITED(status))
			return -1;
		return WEXITSTATUS(status);
	}

	void BM_StartupToFirstHomeFrame(benchmark::State &state)
	{
		const std::filesystem::path binary = GameBinary();
		if(binary.empty() || !std::filesystem::exists(binary))
		{
			state.SkipWithError(("the game binary is missing: " + binary.string()).c_str());
			return;
		}
		if(!std::getenv("DISPLAY"))
		{
			state.SkipWithError("no display to open the game's window on; run under xvfb-run with "
			                    "LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2");
			return;
		}
		const std::filesystem::path script =
		    std::filesystem::temp_directory_path() / "slipstream-first-frame.script";
		std::ofstream(script)
		    << "# the first frame of the home screen, then exit\nexpect screen panelHome\nframes 1\n";
		const std::vector<std::string> arguments = {"script", script.string(), "--render", "--audio", "null"};
		std::string folder =
		    (std::filesystem::temp_directory_path() / "slipstream-bench-cache-XXXXXX").string();
		if(!::mkdtemp(folder.data()))
		{
			state.SkipWithError("no scratch folder for the game's caches");
			return;
		}
		const char *userCache = std::getenv("XDG_CACHE_HOME");
		const std::string savedCache = userCache ? userCache : "";
		setenv("XDG_CACHE_HOME", folder.c_str(), 1);
		RunQuietly(binary.string(), arguments); // fills the caches
		for(auto _ : state)
		{
			if(RunQuietly(binary.string(), arguments) != 0)
			{
				state.SkipWithError(("the game did not show its home screen: " + binary.string() +
				                     " script " + script.string() + " --render --audio null failed")
				                        .c_str());
				break;
			}
		}
		std::filesystem::remove(script);
		std::filesystem::remove_all(folder);
		userCache ? setenv("XDG_CACHE_HOME", savedCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
	}
} // namespace

// Baking both faces' distance-field atlas (a start with a cold cache), and reading it back
// from the cache (every start after).
void BM_BakeFontAtlas(benchmark::State &state)
{
	for(auto _ : state)
	{
		std::string error;
		std::unique_ptr<Font> font = Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, DiskCache({}), error);
		if(!font)
		{
			state.SkipWithError(error.c_str());
			break;
		}
		benchmark::DoNotOptimize(font.get());
	}
}

BENCHMARK(BM_BakeFontAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FontAtlasFromCache(benchmark::State &state)
{
	std::string folder = (std::filesystem::temp_directory_path() / "slipstream-bench-font-XXXXXX").string();
	if(!::mkdtemp(folder.data()))
	{
		state.SkipWithError("no scratch folder for the cache");
		return;
	}
	const DiskCache cache(folder);
	std::string error;
	Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, cache, error); // bakes and stores
	for(auto _ : state)
	{
		std::unique_ptr<Font> font = Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, cache, error);
		if(!font || !font->IsFromCache())
		{
			state.SkipWithError(font ? "the atlas was baked, not read from the cache" : error.c_str());
			break;
		}
		benchmark::DoNotOptimize(font.get());
	}
	std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FontAtlasFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartupToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
