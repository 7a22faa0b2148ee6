// SPDX-License-Identifier: MIT
#include "controls/StoredControls.h"

#include "controls/ControlBindings.h"
#include "platform/World.h"

// Loads the stored control bindings into the World's input on waking.
void StoredControls::Awake()
{
	ControlBindings::Load(world().prefs(), world().input);
}
