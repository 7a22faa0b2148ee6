// SPDX-License-Identifier: MIT
#include "platform/DiskCache.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
	constexpr char MAGIC[8] = {'S', 'L', 'P', 'C', 'A', 'C', 'H', 'E'};
	// Raise with any change to the layout below; older files then read as stale.
	constexpr uint32_t FORMAT = 1;
	constexpr const char *EXTENSION = ".cache";
	// Store appends this and six random characters to the full entry path, as in
	// "font.cache.cache.tmpAb12Cd". Such a name does not end in EXTENSION, so Clear looks for the
	// mark separately.
	constexpr const char *TEMPORARY_MARK = ".cache.tmp";
	constexpr size_t LONGEST_NAME = 120; // characters

	using Header = DiskCache::Header;
	// 8 + 4 + 4 + 8 + 8 + 8 bytes leave no padding, so every byte in the file belongs to a field.
	// The numbers are in the machine's own byte order.
	static_assert(sizeof(Header) == 40, "the header is written as it lies in memory");

	uint64_t Checksum(std::span<const std::byte> meta, const std::byte *payload, size_t payloadBytes)
	{
		// The hash of the description seeds the hash of the payload, so one number covers both.
		// The header's own fields are not covered; OpenEntry checks those one by one.
		return Hash64(payload, payloadBytes, Hash64(meta.data(), meta.size(), FORMAT));
	}

	// Entry names become file names: letters, digits, '_', '-' and inner dots only, so no
	// name can reach outside the folder or hide as a dot file.
	bool IsSafeName(std::string_view name)
	{
		if(name.empty() || name.size() > LONGEST_NAME || name.front() == '.')
			return false;
		// The cast matters: passing a negative char to isalnum is undefined behaviour.
		for(char c : name)
			if(!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
				return false;
		return true;
	}

	std::string ErrorText()
	{
		return std::strerror(errno);
	}

	// One read may return fewer bytes than asked for, so this loops until all have come. A signal
	// only causes a retry, while the end of the file before the last byte is a failure. Zero bytes
	// succeed without touching the pointer, which lets Load pass a null payload of size 0.
	bool ReadAll(int file, void *to, size_t bytes)
	{
		auto *at = static_cast<char *>(to);
		while(bytes > 0)
		{
			const ssize_t got = ::read(file, at, bytes);
			if(got < 0 && errno == EINTR)
				continue;
			if(got <= 0)
				return false;
			at += got;
			bytes -= static_cast<size_t>(got);
		}
		return true;
	}

	bool WriteAll(int file, const void *from, size_t bytes)
	{
		const auto *at = static_cast<const char *>(from);
		while(bytes > 0)
		{
			const ssize_t put = ::write(file, at, bytes);
			if(put < 0 && errno == EINTR)
				continue;
			// A write that makes no progress counts as a failure, so the loop cannot spin forever.
			if(put <= 0)
				return false;
			at += put;
			bytes -= static_cast<size_t>(put);
		}
		return true;
	}

	// Closes the descriptor when it goes out of scope.
	struct File {
		// Negative means nothing to close. Setting it to -1 is how OpenEntry hands a descriptor on
		// and how Store avoids closing twice.
		int descriptor = -1;
		~File()
		{
			if(descriptor >= 0)
				::close(descriptor);
		}
	};

	// Makes the folder, the last step of it readable by the user alone (the parents as the
	// user's umask says, as any program's cache would).
	bool MakeFolder(const std::filesystem::path &folder, std::string &why)
	{
		std::error_code error;
		if(std::filesystem::is_directory(folder, error))
			return true;
		if(folder.has_parent_path())
			std::filesystem::create_directories(folder.parent_path(), error);
		// EEXIST is accepted because another process may have made the folder since the check
		// above. Errors from making the parents are not reported there, as mkdir then fails and
		// supplies the reason.
		if(::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		{
			why = "cannot make the cache folder " + folder.string() + ": " + ErrorText();
			return false;
		}
		return true;
	}
} // namespace

std::filesystem::path DiskCache::DefaultFolder()
{
	if(const char *cacheHome = std::getenv("XDG_CACHE_HOME"); cacheHome && *cacheHome)
		return std::filesystem::path(cacheHome) / "slipstream";
	if(const char *home = std::getenv("HOME"); home && *home)
		return std::filesystem::path(home) / ".cache" / "slipstream";
	return {};
}

DiskCache::DiskCache(std::filesystem::path folder) : folder(std::move(folder))
{
}

std::filesystem::path DiskCache::PathOf(std::string_view name) const
{
	// The empty path stands for both a disabled cache and a refused name. OpenEntry treats it as
	// an entry that is not there; Store tells the two apart for its message.
	if(!IsEnabled() || !IsSafeName(name))
		return {};
	return folder / (std::string(name) + EXTENSION);
}

// Opens entry path and reads and checks its header against key and metaBytes; on false,
// why says what is wrong (empty for a file that is not there).
bool DiskCache::OpenEntry(const std::filesystem::path &path, uint64_t key, size_t metaBytes, int &descriptor,
                          Header &header, std::string &why)
{
	// The checks run from the file's kind to its header fields, each relying on the ones before:
	// key and sizes mean something only once magic and format match. On success the descriptor
	// stands just behind the header, where Load goes on reading.
	why.clear();
	if(path.empty())
		return false;
	File file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
	if(file.descriptor < 0)
	{
		if(errno != ENOENT)
			why = "cannot be read: " + ErrorText();
		return false;
	}
	struct stat status {};
	// Opening a folder read-only succeeds on Linux, so the kind of file is checked on the open
	// descriptor.
	if(::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode))
	{
		why = "is not a plain file";
		return false;
	}
	const uint64_t size = static_cast<uint64_t>(status.st_size);
	if(size < sizeof(Header) || !ReadAll(file.descriptor, &header, sizeof(Header)))
	{
		why = "is shorter than its header";
		return false;
	}
	if(std::memcmp(header.magic, MAGIC, sizeof(MAGIC)) != 0)
	{
		why = "is not a cache file of the game";
		return false;
	}
	if(header.format != FORMAT)
	{
		why = "has the layout of another version of the game";
		return false;
	}
	if(header.key != key)
	{
		why = "was made from other content or by another version of the game";
		return false;
	}
	// The limit on payloadBytes comes before the sum, so a huge claimed size cannot wrap around
	// and match by accident. With a description of 16 bytes and a payload of 1000, the file must
	// be exactly 40 + 16 + 1000 = 1056 bytes long.
	if(header.metaBytes != metaBytes || header.payloadBytes > MAX_PAYLOAD ||
	   size != sizeof(Header) + header.metaBytes + header.payloadBytes)
	{
		why = "has the wrong size for what its header says it holds";
		return false;
	}
	// Ownership passes to the caller here; without the -1 the guard would close the descriptor on
	// return.
	descriptor = file.descriptor;
	file.descriptor = -1;
	return true;
}

bool DiskCache::Has(std::string_view name, uint64_t key, size_t metaBytes) const
{
	Header header{};
	std::string why;
	File file;
	// The local File receives the descriptor and closes it after the answer is formed. The reason
	// is dropped.
	return OpenEntry(PathOf(name), key, metaBytes, file.descriptor, header, why);
}

bool DiskCache::Load(std::string_view name, uint64_t key, std::span<std::byte> meta,
                     const std::function<std::byte *(size_t bytes)> &allocate, std::string &why) const
{
	Header header{};
	File file;
	if(!OpenEntry(PathOf(name), key, meta.size(), file.descriptor, header, why))
		return false;
	// The description is read before allocate is called, so the callback can look at it to decide
	// on the memory. At that point its checksum has not been compared yet.
	if(!ReadAll(file.descriptor, meta.data(), meta.size()))
	{
		why = "cannot be read to its end";
		return false;
	}
	const size_t payloadBytes = static_cast<size_t>(header.payloadBytes);
	std::byte *payload = allocate(payloadBytes);
	// Null is a refusal only when there are bytes to place; an empty payload needs no memory.
	if(!payload && payloadBytes > 0)
	{
		why = "describes something this game cannot use";
		return false;
	}
	if(!ReadAll(file.descriptor, payload, payloadBytes))
	{
		why = "cannot be read to its end";
		return false;
	}
	// This comes last because it needs both parts in memory. By then the caller's buffers are
	// already filled, even if the entry is rejected.
	if(Checksum(meta, payload, payloadBytes) != header.checksum)
	{
		why = "is damaged (its checksum does not match)";
		return false;
	}
	return true;
}

bool DiskCache::Store(std::string_view name, uint64_t key, std::span<const std::byte> meta,
                      std::span<const std::byte> payload, std::string &why) const
{
	why.clear();
	const std::filesystem::path path = PathOf(name);
	// PathOf also returns an empty path for a disabled cache, so this test must precede the one on
	// path to give the right reason.
	if(!IsEnabled())
	{
		why = "there is no cache folder (neither XDG_CACHE_HOME nor HOME is set)";
		return false;
	}
	if(path.empty())
	{
		why = std::string(name);
		why += " cannot be a cache file name (letters, digits, '_', '-' and inner dots only)";
		return false;
	}
	if(payload.size() > MAX_PAYLOAD)
	{
		why = "is too large for the cache";
		return false;
	}
	if(!MakeFolder(folder, why))
		return false;
	Header header{};
	std::memcpy(header.magic, MAGIC, sizeof(MAGIC));
	header.format = FORMAT;
	header.metaBytes = static_cast<uint32_t>(meta.size());
	header.key = key;
	header.payloadBytes = payload.size();
	header.checksum = Checksum(meta, payload.data(), payload.size());

	// mkstemp makes the file for this user alone (0600) under a name no one else holds.
	std::string temporary = path.string() + TEMPORARY_MARK + "XXXXXX";
	// mkstemp overwrites the six X characters in place, so it needs a writable, null-terminated
	// buffer. The name it chose is copied back below for the rename and the clean-up.
	std::vector<char> pattern(temporary.begin(), temporary.end());
	pattern.push_back('\0');
	File file{::mkstemp(pattern.data())};
	if(file.descriptor < 0)
	{
		why = "cannot write into " + folder.string() + ": " + ErrorText();
		return false;
	}
	temporary = pattern.data();
	const bool written = WriteAll(file.descriptor, &header, sizeof(header)) &&
	                     WriteAll(file.descriptor, meta.data(), meta.size()) &&
	                     WriteAll(file.descriptor, payload.data(), payload.size());
	// Closed by hand because close can report a write error that the guard's destructor would
	// ignore.
	const int closed = ::close(file.descriptor);
	file.descriptor = -1;
	if(!written || closed != 0)
	{
		// The text is built before unlink, which could change errno.
		why = "cannot write " + temporary + ": " + ErrorText();
		::unlink(temporary.c_str());
		return false;
	}
	// The temporary file lies in the same folder as the entry, so the rename stays within one file
	// system and replaces the old entry in one step.
	if(::rename(temporary.c_str(), path.c_str()) != 0)
	{
		why = "cannot move the new entry to " + path.string() + ": " + ErrorText();
		::unlink(temporary.c_str());
		return false;
	}
	return true;
}

size_t DiskCache::Clear() const
{
	if(!IsEnabled())
		return 0;
	size_t removed = 0;
	std::error_code error;
	// A folder that does not exist or cannot be listed gives an end iterator, so the count stays
	// 0.
	for(const auto &entry : std::filesystem::directory_iterator(folder, error))
	{
		const std::string file = entry.path().filename().string();
		// The length test leaves out a file named just ".cache", which PathOf cannot produce.
		const bool isEntry = file.size() > std::strlen(EXTENSION) && file.ends_with(EXTENSION);
		const bool isLeftOver = file.find(TEMPORARY_MARK) != std::string::npos;
		if((isEntry || isLeftOver) && entry.is_regular_file(error) &&
		   std::filesystem::remove(entry.path(), error))
			++removed;
	}
	return removed;
}

// Any change to the constants or steps alters the checksums, so entries already on disk would then
// be rejected as damaged. Words are read in the machine's byte order, so the result depends on it.
uint64_t Hash64(const void *data, size_t bytes, uint64_t seed)
{
	// Four independent lanes over 32-byte stripes keep the multiplier busy; each word is
	// multiplied, rotated and multiplied again, and the end mixes every bit into every other.
	constexpr uint64_t PRIME1 = 0x9E3779B185EBCA87ull;
	constexpr uint64_t PRIME2 = 0xC2B2AE3D27D4EB4Full;
	constexpr uint64_t PRIME3 = 0x165667B19E3779F9ull;
	const auto round = [](uint64_t lane, uint64_t word) {
		return std::rotl(lane + word * PRIME2, 31) * PRIME1;
	};
	const auto word = [](const unsigned char *at) {
		uint64_t value = 0;
		// Copying allows a word to start at any address; a pointer cast would need alignment.
		std::memcpy(&value, at, sizeof(value));
		return value;
	};
	const auto *at = static_cast<const unsigned char *>(data);
	const unsigned char *const end = at + bytes;
	uint64_t lanes[4] = {seed + PRIME1 + PRIME2, seed + PRIME2, seed, seed - PRIME1};
	// An input of 45 bytes takes one stripe of 32 here, then one word of 8 and five single bytes
	// in the loops below.
	for(; end - at >= 32; at += 32)
		for(int i = 0; i < 4; ++i)
			lanes[i] = round(lanes[i], word(at + 8 * i));
	// Below 32 bytes the lanes still hold their starting values, so the seed counts even for an
	// empty input. Adding the length makes it part of the result.
	uint64_t hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
	                std::rotl(lanes[3], 18) + static_cast<uint64_t>(bytes);
	for(; end - at >= 8; at += 8)
		hash = std::rotl(hash ^ round(0, word(at)), 27) * PRIME1 + PRIME3;
	for(; at < end; ++at)
		hash = std::rotl(hash ^ (*at * PRIME3), 11) * PRIME1;
	// The shifts bring high bits down and the multiplications carry low bits up, so the last bytes
	// read affect the whole result too.
	hash ^= hash >> 33;
	hash *= PRIME2;
	hash ^= hash >> 29;
	hash *= PRIME3;
	hash ^= hash >> 32;
	return hash;
}
