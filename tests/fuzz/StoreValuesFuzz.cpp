// SPDX-License-Identifier: MIT
// The store's value decoding on arbitrary rows: a store file whose rows hold any type name with
// any kind of value (whole numbers past an int, doubles past a float, text, blobs, NULL) must
// open, keep what its type says and drop or keep aside the rest, and read back through every
// getter without a fault.
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/prefs/SqlitePrefStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {
	// Reads the input as rows: a key (length byte, then bytes), a type name selector, a value
	// kind selector and the value's bytes.
	struct Input {
		const uint8_t *data;
		size_t size;
		size_t at = 0;
		bool More() const { return at < size; }
		uint8_t Byte() { return at < size ? data[at++] : 0; }
		std::string Bytes(size_t count)
		{
			count = std::min(count, size - at);
			std::string text(reinterpret_cast<const char *>(data + at), count);
			at += count;
			return text;
		}
	};

	// The scratch folder of this process, removed when it exits (kept alive until then).
	const std::string &Folder()
	{
		static const std::string *folder = [] {
			Log::SetEcho(false);
			// In memory where the system offers it: the store syncs every commit to disk.
			const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
			                                       ? std::filesystem::path("/dev/shm")
			                                       : std::filesystem::temp_directory_path();
			std::string pattern = (base / "slipstream-fuzz-XXXXXX").string();
			if(!mkdtemp(pattern.data()))
				std::abort();
			std::atexit([] { std::filesystem::remove_all(Folder()); });
			return new std::string(pattern);
		}();
		return *folder;
	}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string folder = Folder();
	for(const auto &entry : std::filesystem::directory_iterator(folder))
		std::filesystem::remove_all(entry.path());
	const std::string path = folder + "/prefs.db";

	sqlite3 *db = nullptr;
	if(sqlite3_open(path.c_str(), &db) != SQLITE_OK)
		std::abort();
	sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
	sqlite3_exec(
	    db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
	    nullptr, nullptr, nullptr);
	sqlite3_stmt *insert = nullptr;
	sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert,
	                   nullptr);
	static const char *const TYPES[] = {"int", "float", "string", "", "INT", "blob"};
	// The game's own keys come first, so that the rows reach the values the game reads.
	static const char *const KEYS[] = {PrefKeys::PlayerMoney,          PrefKeys::CurrentCar,
	                                   PrefKeys::MusicVolume,          PrefKeys::CalibrateValue,
	                                   PrefKeys::DailyRewardTimer,     PrefKeys::PlayerCarUpgrades,
	                                   PrefKeys::CarTyresAndMaterials, PrefKeys::EndlessOneWayHighScore};
	Input input{data, size};
	std::vector<std::string> keys;
	while(input.More() && keys.size() < 32)
	{
		const uint8_t keyByte = input.Byte();
		std::string key = keyByte < std::size(KEYS) ? KEYS[keyByte] : input.Bytes(keyByte % 16);
		const char *type = TYPES[input.Byte() % std::size(TYPES)];
		sqlite3_reset(insert);
		sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
		sqlite3_bind_text(insert, 2, type, -1, SQLITE_STATIC);
		switch(input.Byte() % 5)
		{
		case 0: {
			int64_t number = 0;
			const std::string bytes = input.Bytes(8);
			std::memcpy(&number, bytes.data(), bytes.size());
			sqlite3_bind_int64(insert, 3, number);
			break;
		}
		case 1: {
			double number = 0;
			const std::string bytes = input.Bytes(8);
			std::memcpy(&number, bytes.data(), bytes.size());
			sqlite3_bind_double(insert, 3, number);
			break;
		}
		case 2: {
			const std::string text = input.Bytes(input.Byte() % 64);
			sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
			break;
		}
		case 3:
			sqlite3_bind_null(insert, 3);
			break;
		default: {
			const std::string blob = input.Bytes(input.Byte() % 16);
			sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
			break;
		}
		}
		sqlite3_step(insert);
		keys.push_back(std::move(key));
	}
	sqlite3_finalize(insert);
	sqlite3_close(db);

	SqlitePrefStore::OpenResult opened = SqlitePrefStore::Open(path);
	if(!opened.store)
		std::abort();
	PrefStore &store = *opened.store;
	for(const std::string &key : keys)
	{
		store.HasKey(key);
		store.GetInt(key, 7);
		store.GetFloat(key, 7.f);
		store.GetString(key, "seven");
	}
	for(const auto &[key, value] : store.All())
		if(key.empty() && value.type == PrefType::Int)
			store.SetInt(key, value.intValue);
	store.Commit();
	Log::ClearHistory();
	return 0;
}
