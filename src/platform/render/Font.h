// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One glyph as it lies in the font atlas, in the atlas's baking pixels.
struct Glyph {
	glm::vec2 uvTopLeft{0.f}; // atlas coordinates 0-1 of the bitmap's top-left texel
	glm::vec2 uvBottomRight{0.f};
	glm::vec2 offset{0.f}; // px from the pen on the baseline to the bitmap's top-left, y down
	glm::vec2 size{0.f};   // px of bitmap; 0 for a blank glyph (space)
	float advance = 0.f;   // px the pen moves on
	int index = 0;         // the glyph's number in its face, for kerning
};

class DiskCache;

// The game's two typefaces (regular and bold DejaVu Sans), baked into one atlas of signed
// distance fields: each texel holds the distance to the glyph's outline (0.5 on it), so text
// stays sharp at any size from one small bitmap. Headless: the renderer uploads
// AtlasPixels() as a single-channel texture. Covers ASCII, Latin-1 and the few symbols labels
// use (euro, dashes, quotes, ellipsis, arrows, star); anything else shows as '?'.
//
// The bake is kept in the disk cache (DiskCache, entry "font-atlas"), keyed by both font
// files' bytes and the baker's code, so a start reads the atlas back instead of baking it; a
// damaged or stale entry is baked again and replaced.
class Font {
public:
	static constexpr const char *REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	static constexpr const char *BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

	// Loads both faces and reads their atlas from the game's cache folder
	// (DiskCache::DefaultFolder()), or bakes it and stores it there. Null, with error set to
	// one line naming the file, when a file is missing or is not a font.
	static std::unique_ptr<Font> Load(const std::string &regularPath, const std::string &boldPath,
	                                  std::string &error);
	// The same with the cache given (one without a folder always bakes).
	static std::unique_ptr<Font> Load(const std::string &regularPath, const std::string &boldPath,
	                                  const DiskCache &cache, std::string &error);
	~Font();
	Font(const Font &) = delete;
	Font &operator=(const Font &) = delete;

	// The glyph for a code point in a face; '?' for one the atlas lacks.
	const Glyph &Find(uint32_t codepoint, bool isBold) const;
	// Extra advance between two glyphs of a face (negative brings them closer), baking px.
	float Kerning(const Glyph &left, const Glyph &right, bool isBold) const;
	// Baking px from one baseline to the next, and from a line's top to its baseline.
	float LineHeight() const { return lineHeight; }
	float BaselineFromTop() const { return baselineFromTop; }
	// Baking px over which the distance field runs from 0 to 1 across an outline.
	float DistanceSpread() const;

	glm::ivec2 AtlasSize() const { return atlasSize; }
	// AtlasSize().x * AtlasSize().y bytes, row 0 at the top (v = 0).
	const std::vector<uint8_t> &AtlasPixels() const { return atlas; }
	// True when the atlas was read from the cache rather than baked.
	bool IsFromCache() const { return isFromCache; }

private:
	struct Face;
	Font();
	// The faces' scales and the shared line metrics, from the font files.
	bool Measure(std::string &error);
	bool Bake(std::string &error);
	// The atlas and glyph boxes from the cache; false (why set when an entry was there but
	// unusable) leaves the font as it was.
	bool ReadCached(const DiskCache &cache, uint64_t key, std::string &why);
	bool WriteCached(const DiskCache &cache, uint64_t key, std::string &why) const;

	std::unique_ptr<Face> faces[2];
	std::vector<uint8_t> atlas;
	glm::ivec2 atlasSize{0};
	float lineHeight = 0.f;
	float baselineFromTop = 0.f;
	bool isFromCache = false;
};
