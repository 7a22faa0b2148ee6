// SPDX-License-Identifier: MIT
#include "platform/DataFolder.h"

#include "platform/Log.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {
	constexpr const char *ENVIRONMENT_VARIABLE = "SLIPSTREAM_DATA_DIR";
	constexpr const char *CONTENT = "content";
	constexpr const char *HOW_TO_CHOOSE =
	    "pass --data-dir DIR or set SLIPSTREAM_DATA_DIR to the folder that holds content/";

	// The folders an installed game and a build tree keep their data in, beside the program.
	std::vector<fs::path> FoldersBeside(const std::string &executableFolder)
	{
		// Without this return an empty folder would give the relative path "../share/slipstream",
		// and the search would depend on the current directory.
		if(executableFolder.empty())
			return {};
		const fs::path folder(executableFolder);
		// From "/opt/game/bin/" these are "/opt/game/share/slipstream" and
		// "/opt/game/bin/share/slipstream". The order matters: FindDataFolder takes the first that
		// passes, and ContentFolder falls back to the last.
		return {(folder / ".." / "share" / "slipstream").lexically_normal(),
		        (folder / "share" / "slipstream").lexically_normal()};
	}

	std::optional<std::string> &ChosenContentFolder()
	{
		// Holds the content folder itself, not the data folder above it. Unset means that neither
		// SetDataFolder nor a search has filled it yet.
		static std::optional<std::string> folder;
		return folder;
	}
} // namespace

DataFolderSearch DataFolderSearch::FromProcess()
{
	DataFolderSearch search;
	if(const char *value = std::getenv(ENVIRONMENT_VARIABLE))
		search.environment = value;
	// SDL answers from /proc/self/exe on Linux and from the bundle on phones; it needs no SDL_Init.
	if(char *base = SDL_GetBasePath())
	{
		// SDL hands over the string, so it is copied and then freed. A null answer leaves
		// executableFolder empty, which gives FindDataFolder no folders to try.
		search.executableFolder = base;
		SDL_free(base);
	}
	return search;
}

std::string CheckDataFolder(const std::string &folder)
{
	const fs::path content = fs::path(folder) / CONTENT;
	std::error_code error;
	if(!fs::is_directory(content, error))
		return "no content/ folder in " + folder;
	// With an error code the constructor yields an end iterator instead of throwing, so error has
	// to be tested before the loop; otherwise an unreadable folder would be reported as one
	// without content files.
	fs::directory_iterator entries(content, error);
	if(error)
		return "cannot read " + content.string() + ": " + error.message();
	bool hasContent = false;
	for(const fs::directory_entry &entry : entries)
	{
		// The comparison is case-sensitive: "cars.JSON" is passed over and does not count as
		// content.
		if(entry.path().extension() != ".json")
			continue;
		// A folder opens as a stream on Linux, so only a regular file counts as readable.
		if(!entry.is_regular_file(error) || !std::ifstream(entry.path()))
			return "cannot read " + entry.path().string();
		hasContent = true;
	}
	if(!hasContent)
		return content.string() + " holds no content files (*.json)";
	return {};
}

DataFolderResult FindDataFolder(const DataFolderSearch &search)
{
	// A failure reads, for example, "--data-dir /tmp/x: no content/ folder in /tmp/x; pass
	// --data-dir DIR or ...".
	const auto chosen = [](const std::string &folder, const std::string &source) {
		const std::string problem = CheckDataFolder(folder);
		if(problem.empty())
			return DataFolderResult{folder, {}};
		return DataFolderResult{{}, source + " " + folder + ": " + problem + "; " + HOW_TO_CHOOSE};
	};
	if(!search.given.empty())
		return chosen(search.given, "--data-dir");
	// A variable that is set but empty counts as not set, so the search goes on beside the
	// program.
	if(!search.environment.empty())
		return chosen(search.environment, ENVIRONMENT_VARIABLE);
	std::string tried;
	for(const fs::path &folder : FoldersBeside(search.executableFolder))
	{
		const std::string problem = CheckDataFolder(folder.string());
		if(problem.empty())
			return {folder.string(), {}};
		tried += (tried.empty() ? "" : "; ") + problem;
	}
	// Each folder that fails adds a reason, so tried is empty only when there was no folder to
	// try.
	if(tried.empty())
		tried = "the program's own folder is unknown";
	return {{}, "cannot find the game's content (" + tried + "); reinstall the game, or " + HOW_TO_CHOOSE};
}

const std::string &ContentFolder()
{
	std::optional<std::string> &folder = ChosenContentFolder();
	if(!folder)
	{
		const DataFolderSearch search = DataFolderSearch::FromProcess();
		const DataFolderResult found = FindDataFolder(search);
		if(found.folder.empty())
		{
			Log::Error(found.error);
			const std::vector<fs::path> beside = FoldersBeside(search.executableFolder);
			// Filling the optional even after a failure is what keeps later calls from searching
			// and logging again. With no known program folder the result is "./content".
			folder = ((beside.empty() ? fs::path(".") : beside.back()) / CONTENT).string();
		}
		else
			folder = (fs::path(found.folder) / CONTENT).string();
	}
	return *folder;
}

void SetDataFolder(const std::string &folder)
{
	// The folder is taken as it is, without CheckDataFolder. Once this is set, ContentFolder skips
	// its own search.
	ChosenContentFolder() = (fs::path(folder) / CONTENT).string();
}
