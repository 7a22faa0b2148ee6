// SPDX-License-Identifier: MIT
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
	// The permission bits a plain new file gets from the process's umask.
	mode_t NewFileMode()
	{
		const mode_t mask = ::umask(0);
		::umask(mask);
		return 0666 & ~mask;
	}

	bool WriteAll(int fd, std::string_view bytes)
	{
		while(!bytes.empty())
		{
			const ssize_t written = ::write(fd, bytes.data(), bytes.size());
			if(written < 0 && errno == EINTR)
				continue;
			if(written <= 0)
				return false;
			bytes.remove_prefix(static_cast<size_t>(written));
		}
		return true;
	}

	void SyncFolder(const std::filesystem::path &folder)
	{
		const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if(fd < 0)
			return;
		::fsync(fd);
		::close(fd);
	}
} // namespace

std::string WriteFileAtomically(const std::string &path, std::string_view bytes)
{
	const std::filesystem::path target(path);
	const std::filesystem::path folder = target.parent_path();
	std::string name = ".";
	name.append(target.filename().string()).append(".XXXXXX");
	std::string temporary = (folder / name).string();
	// mkstemp creates the file exclusively with mode 0600, so nobody else can open it or plant
	// a link under its name; the final permissions are set once it is complete.
	const int fd = ::mkstemp(temporary.data());
	if(fd < 0)
		return "cannot write " + path + ": " + std::strerror(errno);
	const bool isWritten = WriteAll(fd, bytes) && ::fchmod(fd, NewFileMode()) == 0 && ::fsync(fd) == 0;
	const int writeError = errno;
	if(::close(fd) != 0 || !isWritten)
	{
		const int error = isWritten ? errno : writeError;
		::unlink(temporary.c_str());
		return "cannot write " + path + ": " + std::strerror(error);
	}
	if(::rename(temporary.c_str(), path.c_str()) != 0)
	{
		const int error = errno;
		::unlink(temporary.c_str());
		return "cannot write " + path + ": " + std::strerror(error);
	}
	// The rename itself lasts only once the folder's entry is on disk.
	SyncFolder(folder);
	return {};
}
