// SPDX-License-Identifier: MIT
#pragma once

// What a recipe is asked to render: the clip's length, its sample rate and whether it must
// loop without a seam (then its length is exactly one period of the loop).
struct RenderRequest {
	float duration = 1.f; // s
	int sampleRate = 44100;
	bool loop = false;
};
