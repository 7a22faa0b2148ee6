// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

class Transform;

// The night level's per-object lighting effect, on a car: it takes over the level's lamps
// tagged LightsTag (switching those objects off, so the renderer does not light the car a
// second time), sums what they would shine on the object on three frames out of five, and
// cross-fades the object's material colour toward that sum plus a shaded base. In any other
// level it does nothing at all. Enabled false shows the plain night tint instead.
class DiffuseLighting : public Component {
public:
	Ref<Transform> ObjectToRender;         // the object whose MeshRenderer is tinted; own object when unset
	std::string LightsTag = "light";       // tag of the lamps it takes over
	bool Enabled = true;                   // false: the material shows UNLIT_COLOR
	int FrameSaver = 3;                    // the sum is recomputed on 3 frames of every FrameSaver + 2
	int framecounter = 0;                  // frame phase of the recompute, -1 to FrameSaver
	float MaxBrightness = 200.f;           // percent: no channel of the sum exceeds MaxBrightness / 100
	float LightIntensityMultiplier = 0.7f; // scales every lamp's colour x intensity
	glm::vec4 ShaddedColor{0.35f, 0.35f, 0.35f, 1.f}; // added to the faded light: the unlit look
	float CrossFadeSpeed = 8.f;                       // 1/s: how fast the shown light follows the sum
	int CollisionLayerIgnore = 10;                    // layers that shadow tests ignore
	int CollisionLayerIgnore2 = 10;
	int CollisionLayerIgnore3 = 10;
	uint32_t layy = 0;                  // layer mask of the shadow tests, built at each recompute
	std::vector<Ref<Transform>> Lights; // the lamps taken over
	glm::vec4 cladd{0.f};               // the light sum being built
	glm::vec4 ctoadd{0.f};              // the capped sum the colour fades toward
	glm::vec4 Lastctoadd{0.f};          // the last sum, uncapped
	glm::vec4 CurrentFadColor{0.f};     // the light shown now
	bool IsNightLevel = false;          // set before the first frame: the level has NIGHT_TRAIT

	static constexpr const char *NIGHT_TRAIT = "night"; // the level trait of a night environment
	static constexpr glm::vec4 UNLIT_COLOR{1.25f, 1.25f, 1.25f,
	                                       0.f}; // the material colour with Enabled false

	// The light that the lamps in Lights shine on a point (the recompute's sum, before capping).
	glm::vec4 LightSumAt(glm::vec3 position);
	// Scales the colour channels so that none exceeds MaxBrightness / 100 (red first, then
	// green, then blue, each by the same factor on all three).
	glm::vec4 CapBrightness(glm::vec4 sum) const;

protected:
	void Start() override;
	void Update() override;

private:
	void Recompute();
	void CrossFade(float dt);
	void SetMaterialColor(const glm::vec4 &color) const;
	glm::vec4 MaterialColor() const;
};
