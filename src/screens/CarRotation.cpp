// SPDX-License-Identifier: MIT
#include "screens/CarRotation.h"

#include "platform/render/MeshRenderer.h"

namespace {
	// Applies colors[index] to the renderer and advances the index, wrapping after the last.
	void Cycle(MeshRenderer *renderer, const std::vector<glm::vec4> &colors, size_t &index)
	{
		if(colors.empty())
			return;
		if(index >= colors.size())
			index = 0;
		if(renderer)
			renderer->material.color = colors[index];
		index = (index + 1) % colors.size();
	}
} // namespace

void CarRotation::ChangeCarColor()
{
	Cycle(carBody.Get(), carColors, currentCarColor);
}

void CarRotation::ChangeTireColor()
{
	Cycle(tires.Get(), tireColors, currentTireColor);
}
