// SPDX-License-Identifier: MIT
#include "screens/TrafficDensityView.h"

#include "platform/StaticState.h"

namespace {
	StaticReset resetInstance{[] { TrafficDensityView::instance = nullptr; }};
}

void TrafficDensityView::Awake()
{
	instance = this;
	RideLinks::trafficDensity = this;
}

void TrafficDensityView::OnDestroy()
{
	if(instance == this)
		instance = nullptr;
	if(RideLinks::trafficDensity == this)
		RideLinks::trafficDensity = nullptr;
}
