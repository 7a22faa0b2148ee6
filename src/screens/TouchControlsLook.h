// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <vector>

class Panel;
class Sprite;

// How the HUD's on-screen controls (pedals, steering pads and zones, the horn/light button)
// look: while the keyboard or a controller is the device in use they fade out, so they never
// hide the car or the road; a touch or a click brings them back at once (their Panel keeps them
// hit while clear, so that first touch already works them). A button lights while what it
// stands for is held from the keys: the brake, the manual throttle, the horn, a steering side.
// Lives on the HUD's controls group; it draws nothing and changes no rule.
class TouchControlsLook : public Component {
public:
	Ref<Panel> panel;            // the controls group's panel (opacity)
	float fadeDuration = 0.4f;   // s of real time from shown to gone
	float litLightening = 0.35f; // 0-1: how much whiter a lit button is drawn

	// What each sprite stands for, set by the HUD builder.
	enum class Role { Brake, Speed, Horn, Left, Right };
	struct Lamp {
		Ref<Sprite> sprite;
		Role role = Role::Brake;
		glm::vec4 baseColor{1.f};
	};
	std::vector<Lamp> lamps;

	// Whether the pointer (mouse or touch) is not the device last worked: the controls fade.
	bool IsFadingOut() const;
	// Whether the role's key input is held now.
	bool IsHeld(Role role) const;

protected:
	void Update() override;
};
