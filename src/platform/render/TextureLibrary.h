// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

// A picture made by the game at start-up (a car's body colour with its stripes, a rim
// pattern, a UI icon): 8-bit RGBA pixels, rows from the bottom up.
struct Texture {
	int width = 0;             // px
	int height = 0;            // px
	std::vector<uint8_t> rgba; // width * height * 4 bytes
	bool isFiltered = true;    // bilinear; false: nearest (pixel art, crisp stripes)
	bool isRepeated = true;    // uvs outside 0-1 wrap; false: clamp to the edge

	// A texture painted pixel by pixel: paint(x, y) returns red, green, blue, alpha 0-1.
	static Texture Paint(int width, int height, const std::function<glm::vec4(int x, int y)> &paint);
	// Whether the size is positive and rgba holds exactly its pixels.
	bool IsValid() const;
};

// The textures that materials and sprites name (Material::textureName, Sprite::spriteName).
// Process-wide: a scene builder registers its textures once and every level may use them;
// it is emptied when a World is torn down. The renderer uploads an entry the first time it
// is drawn and again after it is registered anew.
class TextureLibrary {
public:
	// Adds or replaces the named texture. An invalid texture is refused with a logged error.
	static bool Register(std::string name, Texture texture);
	// The named texture, or null. The pointer stays valid until that name is registered
	// again, removed or the library is cleared.
	static const Texture *Find(std::string_view name);
	// Bumped by every Register, Remove and Clear of the name; the renderer re-uploads when
	// it changes. 0 for a name never registered.
	static uint32_t Version(std::string_view name);
	static void Remove(std::string_view name);
	static void Clear();
	static size_t Count();
};
