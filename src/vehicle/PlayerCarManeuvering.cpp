// SPDX-License-Identifier: MIT
#include "vehicle/PlayerCarManeuvering.h"

#include "platform/StaticState.h"

namespace {
	StaticReset resetInstance{[] { PlayerCarManeuvering::instance = nullptr; }};
}

void PlayerCarManeuvering::Awake()
{
	instance = this;
}

void PlayerCarManeuvering::OnDestroy()
{
	if(instance == this)
		instance = nullptr;
}
