// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>
#include <vector>

class MeshRenderer;

// Cycles colours on a model, one step per call: the body through carColors, the tyres through
// tireColors, each back to the first after the last.
class CarRotation : public Component {
public:
	Ref<MeshRenderer> carBody;
	Ref<MeshRenderer> tires;
	std::vector<glm::vec4> carColors;
	std::vector<glm::vec4> tireColors;

	void ChangeCarColor();
	void ChangeTireColor();

private:
	size_t currentCarColor = 0;
	size_t currentTireColor = 0;
};
