// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class Light;

// The look of a level's air and sky: the sky gradient behind everything, distance fog,
// the ambient light that fills shadows, which light is the sun, and the blob shadows under
// objects that cast them. One per level, on any object; the one enabled last is in force
// (Active). Without one the renderer uses these defaults.
class RenderSettings : public Component {
public:
	~RenderSettings() override;

	glm::vec4 skyTopColor{.25f, .47f, .85f, 1.f};     // straight up
	glm::vec4 skyHorizonColor{.75f, .86f, .95f, 1.f}; // at the horizon and below it
	float skyGradientPower = 1.f; // shape of the gradient: above 1 keeps the horizon colour higher up

	bool isFogEnabled = true;
	glm::vec4 fogColor{.75f, .86f, .95f, 1.f};
	float fogStart = 80.f; // m from the camera: fog begins
	float fogEnd = 400.f;  // m: everything further is fog colour

	glm::vec4 ambientColor{.35f, .38f, .45f, 1.f}; // light every surface gets from all around
	Ref<Light> sun; // the directional light used as the sun; null: the brightest enabled one

	glm::vec4 shadowColor{0.f, 0.f, 0.f, .45f}; // colour and darkness at a blob's centre
	float groundHeight = 0.f;                   // m: the world y on which blob shadows lie

	// The settings in force: the enabled RenderSettings enabled most recently, or null.
	static RenderSettings *Active();

protected:
	void OnEnable() final;
	void OnDisable() final;
};
