// SPDX-License-Identifier: MIT
#include "platform/prefs/StoreFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
	constexpr const char *WHAT_TO_DO = "check its permissions or pass --store PATH";
	// The main file first: the companions only move once it has.
	constexpr const char *MOVED_SUFFIXES[] = {"", "-wal", "-shm"};

	bool Exists(const std::string &path)
	{
		struct stat info;
		return ::lstat(path.c_str(), &info) == 0;
	}

	std::string UtcStamp(std::chrono::system_clock::time_point now)
	{
		const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
		std::tm utc{};
		::gmtime_r(&seconds, &utc);
		char text[32];
		// Hyphens instead of colons: colons are not allowed in file names on every system.
		std::strftime(text, sizeof(text), "%Y-%m-%dT%H-%M-%S", &utc);
		return text;
	}
} // namespace

long long StoreFileSize(const std::string &path)
{
	struct stat info;
	if(::stat(path.c_str(), &info) != 0)
		return -1;
	return static_cast<long long>(info.st_size);
}

bool HasDatabaseHeader(const std::string &path)
{
	static constexpr char MAGIC[] = "SQLite format 3"; // with its NUL: the 16-byte header string
	char start[sizeof(MAGIC)] = {};
	const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if(fd < 0)
		return true;
	const ssize_t got = ::read(fd, start, sizeof(start));
	::close(fd);
	return got == static_cast<ssize_t>(sizeof(start)) && std::memcmp(start, MAGIC, sizeof(MAGIC)) == 0;
}

bool PrepareStoreFolder(const std::string &path, std::string &message)
{
	namespace fs = std::filesystem;
	if(path.empty())
	{
		message = "no path given for the store; pass --store PATH";
		return false;
	}
	std::error_code error;
	const fs::path folder = fs::path(path).parent_path();
	if(!folder.empty())
	{
		fs::create_directories(folder, error);
		if(!error && !fs::is_directory(folder, error))
			error = std::make_error_code(std::errc::not_a_directory);
		if(error)
		{
			message = "could not create the folder " + folder.string() + " for the store " + path + " (" +
			          error.message() + "); " + WHAT_TO_DO;
			return false;
		}
	}
	if(fs::is_directory(path, error))
	{
		message = "the store " + path + " is a folder, not a file; move it away or pass --store PATH";
		return false;
	}
	return true;
}

StoreLock LockStore(const std::string &path, int &lockFd, std::string &message)
{
	// A lock file of its own rather than SQLite's locks: it is taken before SQLite reads a byte,
	// so a second game process leaves the store untouched. flock belongs to the open file
	// description and dies with the process, so a killed game never leaves a stale lock.
	const std::string lockPath = path + ".lock";
	lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
	if(lockFd < 0)
	{
		message = "could not open the lock file " + lockPath + " of the store (" + std::strerror(errno) +
		          "); " + WHAT_TO_DO;
		return StoreLock::Failed;
	}
	if(::flock(lockFd, LOCK_EX | LOCK_NB) == 0)
		return StoreLock::Taken;
	const int lockError = errno;
	::close(lockFd);
	lockFd = -1;
	if(lockError == EWOULDBLOCK)
	{
		message = "another Slipstream process is using the store " + path + "; close it first";
		return StoreLock::HeldElsewhere;
	}
	message = "could not lock the store " + path + " (" + std::strerror(lockError) + "); " + WHAT_TO_DO;
	return StoreLock::Failed;
}

bool MoveStoreAside(const std::string &path, std::chrono::system_clock::time_point now, std::string &movedTo,
                    std::string &error)
{
	const std::string base = path + "." + UtcStamp(now);
	std::string target = base;
	for(int counter = 1; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++counter)
		target = base + "." + std::to_string(counter);

	// The WAL keeps SQLite's naming next to the moved file, so the copy still opens with every
	// committed write. On a failure everything moved so far goes back: a WAL left beside a
	// fresh store would be applied to it.
	size_t moved = 0;
	for(; moved < std::size(MOVED_SUFFIXES); ++moved)
	{
		const std::string from = path + MOVED_SUFFIXES[moved];
		if(moved > 0 && !Exists(from))
			continue;
		if(::rename(from.c_str(), (target + MOVED_SUFFIXES[moved]).c_str()) != 0)
			break;
	}
	if(moved == std::size(MOVED_SUFFIXES))
	{
		movedTo = target;
		return true;
	}
	error = "could not rename " + path + MOVED_SUFFIXES[moved] + ": " + std::strerror(errno);
	while(moved-- > 0)
		::rename((target + MOVED_SUFFIXES[moved]).c_str(), (path + MOVED_SUFFIXES[moved]).c_str());
	return false;
}
