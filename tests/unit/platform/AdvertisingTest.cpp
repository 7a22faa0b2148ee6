// SPDX-License-Identifier: MIT
#include "platform/Advertising.h"

#include <gtest/gtest.h>

// Drives OfflineAdvertising through the Advertising interface and checks its two records: the
// ordered list of call names and the banner flag, which ShowBanner and HideBanner switch and
// ClearCalls leaves alone.
TEST(Advertising, OfflineProviderRecordsCallsInOrderAndTracksBanner)
{
	OfflineAdvertising offline;
	Advertising &ads = offline; // the game only ever sees the interface
	EXPECT_TRUE(offline.Calls().empty());
	EXPECT_FALSE(offline.IsBannerShown());

	ads.FetchInterstitial();
	ads.ShowBanner();
	EXPECT_TRUE(offline.IsBannerShown());
	ads.ShowInterstitial();
	ads.ShowBanner();
	ads.HideBanner();
	EXPECT_FALSE(offline.IsBannerShown());

	const std::vector<std::string> expected = {"FetchInterstitial", "ShowBanner", "ShowInterstitial",
	                                           "ShowBanner", "HideBanner"};
	EXPECT_EQ(offline.Calls(), expected);
}

TEST(Advertising, OfflineClearCallsKeepsBannerState)
{
	OfflineAdvertising offline;
	offline.ShowBanner();
	offline.ClearCalls();
	EXPECT_TRUE(offline.Calls().empty());
	EXPECT_TRUE(offline.IsBannerShown());

	// The list starts afresh after ClearCalls, so this one name is all it holds, while the flag
	// still follows the call.
	offline.HideBanner();
	EXPECT_EQ(offline.Calls(), std::vector<std::string>{"HideBanner"});
	EXPECT_FALSE(offline.IsBannerShown());
}
