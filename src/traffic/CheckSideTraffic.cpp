// SPDX-License-Identifier: MIT
#include "traffic/CheckSideTraffic.h"

#include "platform/physics/Collider.h"

void CheckSideTraffic::OnEnable()
{
	isSideClear = true;
}

void CheckSideTraffic::OnTriggerEnter(Collider &other)
{
	// Only a car's solid body takes the lane: the sensors of the neighbouring cars (their own
	// detectors and close-overtake volumes, which reach further out) are triggers and would
	// otherwise report a car two lanes away as beside this one.
	if(other.isTrigger)
		return;
	if(other.gameObject().CompareTag("OtherCar"))
		isSideClear = false;
}
