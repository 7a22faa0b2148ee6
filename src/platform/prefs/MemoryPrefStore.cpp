// SPDX-License-Identifier: MIT
#include "platform/prefs/MemoryPrefStore.h"

// Saving here only empties the base class's queue of pending writes, since the values already live
// in its cache.
bool MemoryPrefStore::Commit()
{
	if(isFailingCommits)
	{
		ReportCommitFailed("could not save settings to the in-memory store: database or disk is full "
		                   "(commits are set to fail); will retry");
		return false;
	}
	ClearPendingWrites();
	ReportCommitSucceeded("saving settings to the in-memory store works again");
	++commitCount;
	return true;
}
