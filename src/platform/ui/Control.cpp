// SPDX-License-Identifier: MIT
#include "platform/ui/Control.h"

#include "platform/World.h"
#include "platform/ui/UiSystem.h"

void Control::OnDisable()
{
	// Forget the pointers first, so that a handler run by OnPointersLost sees the control
	// as free, and a pointer that goes up later does not reach it.
	world().ui().DropPointers(*this);
	OnPointersLost();
}
