// SPDX-License-Identifier: MIT
#pragma once

#include "platform/prefs/PrefStore.h"

// A preference store that lives only in memory, for unit tests and for runs that must not
// touch the player's file. It starts empty; commits succeed unless a test tells them to fail,
// which lets tests exercise the failed-commit path (pending writes kept, one error logged).
class MemoryPrefStore : public PrefStore {
public:
	// Always succeeds unless FailCommits(true) is in force; then returns false and keeps the
	// writes pending, logging the failure once as every store does.
	bool Commit() override;

	// While on, every Commit() fails as a full disk would.
	void FailCommits(bool fail) { isFailingCommits = fail; }
	// Number of Commit() calls that succeeded, with or without pending writes.
	int CommitCount() const { return commitCount; }

private:
	bool isFailingCommits = false;
	int commitCount = 0;
};
