// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/render/Registry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

enum class LightType {
	Directional, // the sun: parallel rays along the object's forward axis, everywhere
	Point,       // in all directions from the object, fading to nothing at `range`
	Spot,        // a cone of `spotAngle` along the object's forward axis, fading by `range`
};

// A light source at its object's placement. The renderer lights every lit surface with the
// level's sun (a directional light), the ambient colour and the point and spot lights within
// range of it; the night level's lighting effect reads the same fields to tint cars.
class Light : public Component {
public:
	~Light() override;

	LightType type = LightType::Point;
	glm::vec4 color{1.f};    // red, green, blue (alpha ignored)
	float intensity = 1.f;   // multiplies color; 0 is dark
	float range = 10.f;      // m: point and spot lights reach no further
	float spotAngle = 30.f;  // degrees, the whole cone's opening (spot lights)
	bool hasShadows = false; // casts shadows: surfaces it cannot see are not lit by it

	// color times intensity, the light a surface facing it receives at its source.
	glm::vec3 Radiance() const { return glm::vec3(color) * intensity; }

	// Every light enabled on an active object, in no particular order.
	static const std::vector<Light *> &Enabled();

protected:
	void OnEnable() final;
	void OnDisable() final;

private:
	RegistrySlot registrySlot;
};
