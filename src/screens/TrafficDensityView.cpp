// SPDX-License-Identifier: MIT
#include "screens/TrafficDensityView.h"

#include "platform/World.h"

// Publishes this component as its World's TrafficDensitySetting on waking and withdraws it on
// destruction.
void TrafficDensityView::Awake()
{
	world().Publish<TrafficDensitySetting>(*this);
}

void TrafficDensityView::OnDestroy()
{
	world().Withdraw<TrafficDensitySetting>(*this);
}
