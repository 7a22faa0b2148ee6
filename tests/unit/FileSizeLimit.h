// SPDX-License-Identifier: MIT
#pragma once

// For one scope, a write that would take a file of this process past limitBytes fails (EFBIG)
// as on a disk that fills up mid-write, without needing a small file system.
#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
	explicit FileSizeLimit(rlim_t limitBytes)
	{
		// The kernel signals the writer first; ignored, the write just fails.
		previousHandler = std::signal(SIGXFSZ, SIG_IGN);
		::getrlimit(RLIMIT_FSIZE, &previous);
		rlimit limit = previous;
		limit.rlim_cur = limitBytes;
		::setrlimit(RLIMIT_FSIZE, &limit);
	}
	~FileSizeLimit()
	{
		::setrlimit(RLIMIT_FSIZE, &previous);
		std::signal(SIGXFSZ, previousHandler);
	}
	FileSizeLimit(const FileSizeLimit &) = delete;
	FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
	rlimit previous{};
	void (*previousHandler)(int) = SIG_DFL;
};
