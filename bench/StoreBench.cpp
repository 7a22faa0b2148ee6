// SPDX-License-Identifier: MIT
// Cost of the preference store's end-of-frame commit on a real file in the temp folder
// (WAL, synchronous=FULL, so each commit waits for the disk): one write per frame, the usual
// case, and a thousand writes in a single frame, the worst a garage rebuild does.
#include "platform/prefs/SqlitePrefStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
	constexpr int WRITES = 1000; // writes per benchmark run, as in a long garage session

	// A store in a fresh temp folder, removed afterwards; keys are built up front so the
	// timed loop measures the store, not string formatting.
	class BenchStore {
	public:
		BenchStore()
		{
			std::string pattern =
			    (std::filesystem::temp_directory_path() / "slipstream-bench-XXXXXX").string();
			if(::mkdtemp(pattern.data()))
				folder = pattern;
			store = std::move(SqlitePrefStore::Open(folder + "/prefs.db").store);
			for(int i = 0; i < WRITES; ++i)
				keys.push_back("key" + std::to_string(i));
		}
		~BenchStore()
		{
			store.reset();
			std::error_code ignored;
			std::filesystem::remove_all(folder, ignored);
		}

		std::string folder;
		std::unique_ptr<SqlitePrefStore> store;
		std::vector<std::string> keys;
	};
} // namespace

// One frame per iteration: a single write, then the frame's commit.
static void BM_StoreOneWritePerFrame(benchmark::State &state)
{
	BenchStore bench;
	if(!bench.store)
	{
		state.SkipWithError("could not open a store in the temp folder");
		return;
	}
	int frame = 0;
	for(auto _ : state)
	{
		bench.store->SetInt(bench.keys[frame % WRITES], frame);
		if(!bench.store->Commit())
			state.SkipWithError("commit failed");
		++frame;
	}
}
BENCHMARK(BM_StoreOneWritePerFrame)->Iterations(WRITES)->Unit(benchmark::kMicrosecond);

// One frame per iteration: a thousand writes to distinct keys, then one commit.
static void BM_StoreThousandWritesOneFrame(benchmark::State &state)
{
	BenchStore bench;
	if(!bench.store)
	{
		state.SkipWithError("could not open a store in the temp folder");
		return;
	}
	int frame = 0;
	for(auto _ : state)
	{
		for(const std::string &key : bench.keys)
			bench.store->SetInt(key, frame);
		if(!bench.store->Commit())
			state.SkipWithError("commit failed");
		++frame;
	}
	state.SetItemsProcessed(state.iterations() * WRITES);
}
BENCHMARK(BM_StoreThousandWritesOneFrame)->Unit(benchmark::kMicrosecond);
