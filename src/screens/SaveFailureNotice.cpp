// SPDX-License-Identifier: MIT
#include "screens/SaveFailureNotice.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

void SaveFailureNotice::Refresh()
{
	const PrefStore &store = world().prefs();
	const bool isFailing = store.IsSaveFailing();
	if(banner && banner->ActiveSelf() != isFailing)
		banner->SetActive(isFailing);
	if(!isFailing || !message)
		return;
	// SQLite's and the system's words for it: "database or disk is full", "No space left".
	const std::string &reason = store.SaveFailure();
	const bool isDiskFull =
	    reason.find("full") != std::string::npos || reason.find("No space") != std::string::npos;
	const char *text = isDiskFull ? DISK_FULL_TEXT : CANNOT_WRITE_TEXT;
	if(message->text != text)
		message->SetText(text);
}
