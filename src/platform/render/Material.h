// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>
#include <string>

// How a MeshRenderer's surface looks: a colour that multiplies the mesh's vertex colours,
// an optional texture from the TextureLibrary, and whether it glows. A plain value: each
// renderer has its own copy, so tinting one car never tints the others.
struct Material {
	// Red, green, blue, alpha. Channels above 1 brighten (the night tint uses 1.25). Alpha
	// only matters for a transparent material; an opaque one ignores it.
	glm::vec4 color{1.f};
	std::string textureName;    // TextureLibrary entry; empty: none
	bool isEmissive = false;    // drawn at full colour, unlit (lamps, lit windows, light bars)
	bool isTransparent = false; // blended by color's alpha, drawn after every opaque surface
};
