// SPDX-License-Identifier: MIT
#pragma once

// The registry of process-wide game state (singleton caches, `instance` fields, event
// subscriber lists, flags). Each holder of such state registers a reset function once;
// tearing down a World calls every reset, so each test starts from a clean slate.
class StaticState {
public:
	using ResetFunction = void (*)();

	// Registers fn to be called by ResetAll. Registering the same function twice keeps one entry.
	static void Register(ResetFunction fn);
	// Calls every registered reset function, in registration order.
	static void ResetAll();
};

// Registers a reset function at static-initialisation time:
//   namespace { StaticReset resetInstance{[] { PoliceCarSound::GameOverCheck = false; }}; }
struct StaticReset {
	explicit StaticReset(StaticState::ResetFunction fn) { StaticState::Register(fn); }
};
