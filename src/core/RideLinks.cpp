// SPDX-License-Identifier: MIT
#include "core/RideLinks.h"

#include "platform/StaticState.h"

namespace {
	// Sets the ride's shared link pointers back to null when static state is reset.
	StaticReset resetLinks{[] {
		RideLinks::sounds = nullptr;
		RideLinks::camera = nullptr;
		RideLinks::hud = nullptr;
		RideLinks::trafficDensity = nullptr;
		RideLinks::screens = nullptr;
	}};
} // namespace
