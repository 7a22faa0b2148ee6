// SPDX-License-Identifier: MIT
#include "traffic/CheckLeftSideTraffic.h"

// Latches the side as taken on entry; leaving does not clear it, re-enabling does.
void CheckLeftSideTraffic::OnEnable()
{
	isLeftSideClear = true;
}

void CheckLeftSideTraffic::OnTriggerEnter(Collider &)
{
	isLeftSideClear = false;
}
