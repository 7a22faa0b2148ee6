// SPDX-License-Identifier: MIT
#include "platform/render/TextureLibrary.h"

#include "platform/Log.h"
#include "platform/StaticState.h"

#include <algorithm>
#include <map>

namespace {
	struct Entry {
		Texture texture;
		uint32_t version = 0;
	};
	// The transparent std::less<> lets the lookups below search with a string_view without
	// building a string. Map nodes stay put, so a pointer from Find survives registering other
	// names.
	std::map<std::string, Entry, std::less<>> textures;
	// Versions count on across Clear and World teardowns: a renderer that outlives a World
	// (one window, several test worlds) must never take a new picture for one it uploaded.
	uint32_t lastVersion = 0;
	StaticReset resetTextures{[] { textures.clear(); }};

	uint8_t Byte(float channel)
	{
		// Clamping first keeps the cast within a byte, and the added half rounds to nearest: 0.5
		// gives 128, while 1 gives 255.5, cut to 255.
		return static_cast<uint8_t>(std::clamp(channel, 0.f, 1.f) * 255.f + .5f);
	}
} // namespace

Texture Texture::Paint(int width, int height, const std::function<glm::vec4(int x, int y)> &paint)
{
	Texture texture;
	// The empty texture returned here fails IsValid, so Register refuses it.
	if(width <= 0 || height <= 0)
		return texture;
	texture.width = width;
	texture.height = height;
	texture.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
	for(int y = 0; y < height; ++y)
		for(int x = 0; x < width; ++x)
		{
			const glm::vec4 color = paint(x, y);
			// Row by row, four bytes a pixel: in a picture 4 wide, x = 2, y = 1 starts at byte (1
			// * 4 + 2) * 4 = 24.
			uint8_t *pixel =
			    &texture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
			                  4];
			pixel[0] = Byte(color.x);
			pixel[1] = Byte(color.y);
			pixel[2] = Byte(color.z);
			pixel[3] = Byte(color.w);
		}
	return texture;
}

bool Texture::IsValid() const
{
	return width > 0 && height > 0 &&
	       rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool TextureLibrary::Register(std::string name, Texture texture)
{
	// Checked before the map is touched, so a refused texture leaves an earlier one of that name
	// in place.
	if(!texture.IsValid())
	{
		Log::Error("texture '" + name + "' refused: " + std::to_string(texture.width) + " x " +
		           std::to_string(texture.height) + " px with " + std::to_string(texture.rgba.size()) +
		           " bytes; it needs width * height * 4 bytes of RGBA");
		return false;
	}
	Entry &entry = textures[std::move(name)];
	entry.texture = std::move(texture);
	// Incremented before use, so the first version is 1 and 0 stays free to mean an absent name.
	entry.version = ++lastVersion;
	return true;
}

const Texture *TextureLibrary::Find(std::string_view name)
{
	const auto found = textures.find(name);
	return found == textures.end() ? nullptr : &found->second.texture;
}

uint32_t TextureLibrary::Version(std::string_view name)
{
	const auto found = textures.find(name);
	// A removed or cleared name reads 0 again until its next Register.
	return found == textures.end() ? 0 : found->second.version;
}

void TextureLibrary::Remove(std::string_view name)
{
	if(const auto found = textures.find(name); found != textures.end())
		textures.erase(found);
}

void TextureLibrary::Clear()
{
	textures.clear();
}

size_t TextureLibrary::Count()
{
	return textures.size();
}
