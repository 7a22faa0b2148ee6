// SPDX-License-Identifier: MIT
#include "platform/Advertising.h"

// Appends each request's name to calls and does nothing else with it, except that the banner pair
// also sets isBannerShown.
void OfflineAdvertising::FetchInterstitial()
{
	calls.emplace_back("FetchInterstitial");
}

void OfflineAdvertising::ShowBanner()
{
	calls.emplace_back("ShowBanner");
	isBannerShown = true;
}

void OfflineAdvertising::HideBanner()
{
	calls.emplace_back("HideBanner");
	isBannerShown = false;
}

void OfflineAdvertising::ShowInterstitial()
{
	calls.emplace_back("ShowInterstitial");
}
