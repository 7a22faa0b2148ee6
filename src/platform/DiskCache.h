// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Files the game can always make again from its own content (the synthesised sounds, the
// font atlas), kept between runs so that a start does not make them again. Each entry is one
// file, named by the caller, holding a key (a hash of everything that went into making it),
// a small fixed-size description, the payload and a checksum of both. An entry is used only
// if every one of those checks out; anything else (a missing, short, long, damaged or stale
// file, or another format) reads as "not there", so the caller makes the thing again and
// stores it over the bad file. Entries are written to a private temporary file and renamed
// into place, so a reader (another process too) sees a whole old entry or a whole new one.
//
// Safe to use from any thread: it never logs, it reports through its return values.
class DiskCache {
public:
	// Sizes a payload may not exceed; a header claiming more is damage, not a big entry.
	static constexpr uint64_t MAX_PAYLOAD = uint64_t(1) << 30; // bytes

	// $XDG_CACHE_HOME/slipstream, else $HOME/.cache/slipstream; empty when neither is set.
	static std::filesystem::path DefaultFolder();

	// A cache in folder (made, private to the user, on the first store); an empty folder
	// gives a cache that holds nothing and stores nothing.
	explicit DiskCache(std::filesystem::path folder);

	bool IsEnabled() const { return !folder.empty(); }
	const std::filesystem::path &Folder() const { return folder; }
	// Where entry name lives (empty for a name Load and Store refuse).
	std::filesystem::path PathOf(std::string_view name) const;

	// Reads entry name made for key. meta must be exactly as large as the description stored
	// with it; allocate(bytes) is called once with the payload's size and returns where the
	// payload goes (null refuses the entry). True only when the whole entry checks out. False
	// otherwise, with why set to the reason for an entry that was there but was not used, and
	// left empty when there was none; on false, meta and the payload memory hold nothing usable.
	bool Load(std::string_view name, uint64_t key, std::span<std::byte> meta,
	          const std::function<std::byte *(size_t bytes)> &allocate, std::string &why) const;
	// True if entry name is there for key with a description of metaBytes and a consistent
	// size: its header only, not its checksum (which Load checks).
	bool Has(std::string_view name, uint64_t key, size_t metaBytes) const;
	// Stores entry name for key, replacing any old one in one step. False, with why set, when
	// the folder or the file cannot be written (nothing is left behind then).
	bool Store(std::string_view name, uint64_t key, std::span<const std::byte> meta,
	           std::span<const std::byte> payload, std::string &why) const;
	// Removes every entry of the cache (the files this class writes, nothing else there).
	// Returns how many went.
	size_t Clear() const;

	// What precedes the description and the payload in every entry file.
	struct Header {
		char magic[8];
		uint32_t format;
		uint32_t metaBytes;
		uint64_t key;
		uint64_t payloadBytes;
		uint64_t checksum; // Hash64 of the description, then of the payload
	};

private:
	static bool OpenEntry(const std::filesystem::path &path, uint64_t key, size_t metaBytes, int &descriptor,
	                      Header &header, std::string &why);

	std::filesystem::path folder;
};

// A 64-bit hash of bytes, quick enough to check a few megabytes at load time (several
// gigabytes a second). Not for anything that needs to withstand a deliberate collision.
uint64_t Hash64(const void *data, size_t bytes, uint64_t seed = 0);
inline uint64_t Hash64(std::string_view text, uint64_t seed = 0)
{
	return Hash64(text.data(), text.size(), seed);
}
