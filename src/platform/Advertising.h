// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The advertising interface the game calls at its ad moments (fetch an interstitial, show or
// hide the banner, show the interstitial). Every call is a request that may quietly do nothing:
// the game never waits for, or depends on, an ad being shown.
class Advertising {
public:
	virtual ~Advertising() = default;

	// Asks for an interstitial to be loaded ahead of the next ShowInterstitial().
	virtual void FetchInterstitial() = 0;
	virtual void ShowBanner() = 0;
	virtual void HideBanner() = 0;
	// Shows the fetched interstitial, if there is one.
	virtual void ShowInterstitial() = 0;
};

// The offline provider, used by the desktop game and in tests: it shows nothing and records
// each call by its method name, in the order made, so scripts and tests can check them.
class OfflineAdvertising : public Advertising {
public:
	void FetchInterstitial() override;
	void ShowBanner() override;
	void HideBanner() override;
	void ShowInterstitial() override;

	// The names of the calls made since construction or the last ClearCalls(), oldest first
	// ("FetchInterstitial", "ShowBanner", ...).
	const std::vector<std::string> &Calls() const { return calls; }
	// Forgets the recorded calls; the banner state stays.
	void ClearCalls() { calls.clear(); }
	// Whether a real provider would now show the banner: after ShowBanner() and until HideBanner().
	bool IsBannerShown() const { return isBannerShown; }

private:
	std::vector<std::string> calls;
	bool isBannerShown = false;
};
