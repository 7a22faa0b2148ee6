// SPDX-License-Identifier: MIT
#include "platform/render/Font.h"

#include "FontBakerHash.h"
#include "platform/DiskCache.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {
	// Line height the glyphs are baked at. Distance fields scale up well past this, and at
	// 40 px both faces with every glyph fit in a 1024 x 512 atlas, baked in a fraction of a second.
	constexpr float BAKE_LINE_HEIGHT = 40.f; // px
	// Texels of distance field around each outline: enough for clean edges when a glyph is
	// drawn a few times smaller or larger than baked.
	constexpr int SDF_PADDING = 5; // px
	constexpr unsigned char SDF_ON_EDGE = 128;
	constexpr float SDF_PIXEL_DISTANCE_SCALE = static_cast<float>(SDF_ON_EDGE) / SDF_PADDING;
	constexpr int ATLAS_WIDTH = 1024;      // px
	constexpr size_t MAX_BAKE_THREADS = 4; // threads sharing the distance fields at start-up
	constexpr int ATLAS_GAP = 1;           // px between glyphs, so bilinear sampling never bleeds

	// Latin-1 covers the letters of the game's texts; these few symbols show up in labels.
	constexpr uint32_t EXTRA_CODEPOINTS[] = {0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
	                                         0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713};

	std::vector<uint32_t> Coverage()
	{
		std::vector<uint32_t> codepoints;
		for(uint32_t c = 32; c < 127; ++c)
			codepoints.push_back(c);
		for(uint32_t c = 160; c < 256; ++c)
			codepoints.push_back(c);
		codepoints.insert(codepoints.end(), std::begin(EXTRA_CODEPOINTS), std::end(EXTRA_CODEPOINTS));
		return codepoints;
	}

	// The atlas's entry in the disk cache: its size and glyph counts, then each face's glyphs
	// and the pixels.
	constexpr const char *CACHE_NAME = "font-atlas";
	constexpr uint32_t MAX_GLYPHS = 4096;       // per face; more is damage
	constexpr uint32_t MAX_ATLAS_HEIGHT = 8192; // px
	struct CachedAtlasInfo {
		uint32_t width = 0;
		uint32_t height = 0;
		uint32_t glyphCounts[2] = {0, 0};
	};
	struct CachedGlyph {
		uint32_t codepoint = 0;
		int32_t index = 0;
		float uv[4] = {}; // top left, bottom right
		float offset[2] = {};
		float size[2] = {};
		float advance = 0.f;
	};

	// Everything that decides the bake besides the font files' bytes (which the key hashes too).
	std::string BakeSettings()
	{
		std::string text = std::to_string(BAKE_LINE_HEIGHT) + "/" + std::to_string(SDF_PADDING) + "/" +
		                   std::to_string(SDF_ON_EDGE) + "/" + std::to_string(ATLAS_WIDTH) + "/" +
		                   std::to_string(ATLAS_GAP) + "/";
		for(uint32_t c : Coverage())
			text += std::to_string(c) + ",";
		return text;
	}

	bool IsSound(const Glyph &glyph)
	{
		const float values[] = {glyph.uvTopLeft.x, glyph.uvTopLeft.y, glyph.uvBottomRight.x,
		                        glyph.uvBottomRight.y};
		for(float v : values)
			if(!(v >= 0.f && v <= 1.f))
				return false;
		return std::isfinite(glyph.offset.x) && std::isfinite(glyph.offset.y) &&
		       std::isfinite(glyph.advance) && glyph.size.x >= 0.f && glyph.size.y >= 0.f &&
		       glyph.size.x <= 1024.f && glyph.size.y <= 1024.f;
	}

	struct Bitmap {
		int glyphIndex = 0;
		int width = 0;
		int height = 0;
		int xOffset = 0;
		int yOffset = 0;
		unsigned char *pixels = nullptr;
		Glyph *glyph = nullptr;
	};

	// A font file mapped read-only. Only the pages read count towards the game's memory: with the
	// atlas from the cache, that is the tables stb_truetype reads for metrics and kerning, not the
	// glyph outlines. (Font files are replaced by package updates through a rename, which leaves
	// the mapped file as it was.)
	struct MappedFile {
		const unsigned char *bytes = nullptr;
		size_t size = 0;

		MappedFile() = default;
		MappedFile(const MappedFile &) = delete;
		MappedFile &operator=(const MappedFile &) = delete;
		~MappedFile()
		{
			if(bytes)
				::munmap(const_cast<unsigned char *>(bytes), size);
		}
		// Maps the file; false if it cannot be opened, is empty or cannot be mapped.
		bool Open(const std::string &path)
		{
			const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
			if(file < 0)
				return false;
			struct stat status {};
			void *mapped = MAP_FAILED;
			if(::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
				mapped =
				    ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
			::close(file);
			if(mapped == MAP_FAILED)
				return false;
			bytes = static_cast<const unsigned char *>(mapped);
			size = static_cast<size_t>(status.st_size);
			return true;
		}
		// Lets go of the pages read so far (they come back from the file when read again).
		void Forget() const
		{
			if(bytes)
				::madvise(const_cast<unsigned char *>(bytes), size, MADV_DONTNEED);
		}
	};
} // namespace

struct Font::Face {
	MappedFile data;
	stbtt_fontinfo info{};
	float scale = 1.f; // font units to baking px
	std::unordered_map<uint32_t, Glyph> glyphs;
	Glyph fallback;
};

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string &regularPath, const std::string &boldPath,
                                 std::string &error)
{
	return Load(regularPath, boldPath, DiskCache(DiskCache::DefaultFolder()), error);
}

std::unique_ptr<Font> Font::Load(const std::string &regularPath, const std::string &boldPath,
                                 const DiskCache &cache, std::string &error)
{
	std::unique_ptr<Font> font(new Font());
	const std::string paths[2] = {regularPath, boldPath};
	for(int i = 0; i < 2; ++i)
	{
		auto face = std::make_unique<Face>();
		if(!face->data.Open(paths[i]))
		{
			error =
			    "cannot read the font " + paths[i] + "; install the fonts-dejavu-core package (./run does)";
			return nullptr;
		}
		if(!stbtt_InitFont(&face->info, face->data.bytes, stbtt_GetFontOffsetForIndex(face->data.bytes, 0)))
		{
			error = "the font file " + paths[i] + " is not a TrueType font";
			return nullptr;
		}
		font->faces[i] = std::move(face);
	}
	if(!font->Measure(error))
		return nullptr;
	const uint64_t key = Hash64(font->faces[1]->data.bytes, font->faces[1]->data.size,
	                            Hash64(font->faces[0]->data.bytes, font->faces[0]->data.size,
	                                   Hash64(BakeSettings(), FONT_BAKER_HASH)));
	// The hash read every page; the rest of the game needs few of them.
	for(const auto &face : font->faces)
		face->data.Forget();
	std::string why;
	if(font->ReadCached(cache, key, why))
	{
		font->isFromCache = true;
		return font;
	}
	if(!why.empty())
		Log::Warning("font cache: " + cache.PathOf(CACHE_NAME).string() + " " + why +
		             "; the atlas is baked again");
	if(!font->Bake(error))
		return nullptr;
	for(const auto &face : font->faces)
		face->data.Forget(); // the outlines are baked
	if(cache.IsEnabled() && !font->WriteCached(cache, key, why))
		Log::Warning("font cache: the atlas is not kept for the next start: " + why);
	return font;
}

bool Font::Measure(std::string &error)
{
	// Both faces share the regular face's line metrics, so bold and regular text set on
	// one line sit on one baseline.
	int ascent = 0, descent = 0, lineGap = 0;
	stbtt_GetFontVMetrics(&faces[0]->info, &ascent, &descent, &lineGap);
	const float unitsPerLine = static_cast<float>(ascent - descent + lineGap);
	if(unitsPerLine <= 0.f)
	{
		error = "the regular font reports no line height";
		return false;
	}
	const float regularScale = BAKE_LINE_HEIGHT / unitsPerLine;
	lineHeight = BAKE_LINE_HEIGHT;
	baselineFromTop = (static_cast<float>(ascent) + static_cast<float>(lineGap) * .5f) * regularScale;
	for(auto &face : faces)
	{
		int faceAscent = 0, faceDescent = 0, faceGap = 0;
		stbtt_GetFontVMetrics(&face->info, &faceAscent, &faceDescent, &faceGap);
		face->scale = BAKE_LINE_HEIGHT / static_cast<float>(faceAscent - faceDescent + faceGap);
	}
	return true;
}

bool Font::Bake(std::string &error)
{
	std::vector<Bitmap> bitmaps;
	const std::vector<uint32_t> codepoints = Coverage();
	struct Job {
		Face *face = nullptr;
		Glyph *glyph = nullptr;
		Bitmap bitmap;
	};
	std::vector<Job> jobs;
	for(auto &face : faces)
	{
		for(uint32_t codepoint : codepoints)
		{
			const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
			if(index == 0)
				continue;
			Glyph &glyph = face->glyphs[codepoint];
			int advance = 0, bearing = 0;
			stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
			glyph.advance = static_cast<float>(advance) * face->scale;
			glyph.index = index;
			Job job;
			job.face = face.get();
			job.glyph = &glyph;
			job.bitmap.glyphIndex = index;
			jobs.push_back(job);
		}
		if(face->glyphs.find('?') == face->glyphs.end())
		{
			error = "the font lacks the '?' glyph that stands in for missing ones";
			return false;
		}
	}
	// The distance fields are most of the start-up time of the window, and each glyph's is
	// independent of the others (the font data is only read), so a few threads share them;
	// every job writes its own slot, so the atlas comes out the same as from one thread.
	const auto bakeFrom = [&jobs](size_t first, size_t step) {
		for(size_t i = first; i < jobs.size(); i += step)
		{
			Job &job = jobs[i];
			Bitmap &bitmap = job.bitmap;
			bitmap.pixels = stbtt_GetGlyphSDF(
			    &job.face->info, job.face->scale, bitmap.glyphIndex, SDF_PADDING, SDF_ON_EDGE,
			    SDF_PIXEL_DISTANCE_SCALE, &bitmap.width, &bitmap.height, &bitmap.xOffset, &bitmap.yOffset);
		}
	};
	const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_BAKE_THREADS);
	{
		std::vector<std::jthread> workers;
		for(size_t t = 1; t < threads; ++t)
			workers.emplace_back(bakeFrom, t, threads);
		bakeFrom(0, threads);
	}
	for(Job &job : jobs)
		if(job.bitmap.pixels)
		{
			job.bitmap.glyph = job.glyph;
			bitmaps.push_back(job.bitmap);
		}

	// Shelf packing, tallest first, into a fixed width and as many rows as it takes.
	std::sort(bitmaps.begin(), bitmaps.end(),
	          [](const Bitmap &a, const Bitmap &b) { return a.height > b.height; });
	int x = ATLAS_GAP, y = ATLAS_GAP, shelf = 0;
	std::vector<glm::ivec2> places;
	places.reserve(bitmaps.size());
	for(const Bitmap &bitmap : bitmaps)
	{
		if(x + bitmap.width + ATLAS_GAP > ATLAS_WIDTH)
		{
			x = ATLAS_GAP;
			y += shelf + ATLAS_GAP;
			shelf = 0;
		}
		places.push_back({x, y});
		x += bitmap.width + ATLAS_GAP;
		shelf = std::max(shelf, bitmap.height);
	}
	int height = 64;
	while(height < y + shelf + ATLAS_GAP)
		height *= 2;
	atlasSize = {ATLAS_WIDTH, height};
	atlas.assign(static_cast<size_t>(ATLAS_WIDTH) * static_cast<size_t>(height), 0);
	for(size_t i = 0; i < bitmaps.size(); ++i)
	{
		const Bitmap &bitmap = bitmaps[i];
		const glm::ivec2 place = places[i];
		for(int row = 0; row < bitmap.height; ++row)
			std::copy_n(bitmap.pixels + row * bitmap.width, bitmap.width,
			            atlas.begin() + static_cast<long>((place.y + row) * ATLAS_WIDTH + place.x));
		Glyph &glyph = *bitmap.glyph;
		glyph.offset = {static_cast<float>(bitmap.xOffset), static_cast<float>(bitmap.yOffset)};
		glyph.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
		glyph.uvTopLeft = glm::vec2(place) / glm::vec2(atlasSize);
		glyph.uvBottomRight =
		    glm::vec2(place + glm::ivec2(bitmap.width, bitmap.height)) / glm::vec2(atlasSize);
		stbtt_FreeSDF(bitmap.pixels, nullptr);
	}
	for(auto &face : faces)
		face->fallback = face->glyphs.at('?');
	return true;
}

bool Font::ReadCached(const DiskCache &cache, uint64_t key, std::string &why)
{
	CachedAtlasInfo info;
	std::vector<std::byte> payload;
	const bool isRead = cache.Load(
	    CACHE_NAME, key, std::as_writable_bytes(std::span(&info, 1)),
	    [&](size_t bytes) -> std::byte * {
		    // What the description claims must fit this baker before any memory is taken.
		    if(info.width != ATLAS_WIDTH || info.height < 1 || info.height > MAX_ATLAS_HEIGHT ||
		       info.glyphCounts[0] > MAX_GLYPHS || info.glyphCounts[1] > MAX_GLYPHS ||
		       bytes != (size_t(info.glyphCounts[0]) + info.glyphCounts[1]) * sizeof(CachedGlyph) +
		                    size_t(info.width) * info.height)
			    return nullptr;
		    payload.resize(bytes);
		    return payload.data();
	    },
	    why);
	if(!isRead)
		return false;
	std::unordered_map<uint32_t, Glyph> glyphs[2];
	const std::byte *at = payload.data();
	for(int i = 0; i < 2; ++i)
		for(uint32_t g = 0; g < info.glyphCounts[i]; ++g, at += sizeof(CachedGlyph))
		{
			CachedGlyph cached;
			std::memcpy(&cached, at, sizeof(cached));
			Glyph glyph;
			glyph.uvTopLeft = {cached.uv[0], cached.uv[1]};
			glyph.uvBottomRight = {cached.uv[2], cached.uv[3]};
			glyph.offset = {cached.offset[0], cached.offset[1]};
			glyph.size = {cached.size[0], cached.size[1]};
			glyph.advance = cached.advance;
			glyph.index = cached.index;
			if(!IsSound(glyph))
			{
				why = "holds a glyph outside its atlas";
				return false;
			}
			glyphs[i][cached.codepoint] = glyph;
		}
	if(!glyphs[0].contains('?') || !glyphs[1].contains('?'))
	{
		why = "lacks the '?' glyph";
		return false;
	}
	for(int i = 0; i < 2; ++i)
	{
		faces[i]->glyphs = std::move(glyphs[i]);
		faces[i]->fallback = faces[i]->glyphs.at('?');
	}
	atlasSize = {static_cast<int>(info.width), static_cast<int>(info.height)};
	atlas.assign(reinterpret_cast<const uint8_t *>(at),
	             reinterpret_cast<const uint8_t *>(payload.data() + payload.size()));
	return true;
}

bool Font::WriteCached(const DiskCache &cache, uint64_t key, std::string &why) const
{
	CachedAtlasInfo info;
	info.width = static_cast<uint32_t>(atlasSize.x);
	info.height = static_cast<uint32_t>(atlasSize.y);
	std::vector<std::byte> payload;
	for(int i = 0; i < 2; ++i)
	{
		info.glyphCounts[i] = static_cast<uint32_t>(faces[i]->glyphs.size());
		for(const auto &[codepoint, glyph] : faces[i]->glyphs)
		{
			const CachedGlyph cached{
			    codepoint,
			    glyph.index,
			    {glyph.uvTopLeft.x, glyph.uvTopLeft.y, glyph.uvBottomRight.x, glyph.uvBottomRight.y},
			    {glyph.offset.x, glyph.offset.y},
			    {glyph.size.x, glyph.size.y},
			    glyph.advance};
			const auto bytes = std::as_bytes(std::span(&cached, 1));
			payload.insert(payload.end(), bytes.begin(), bytes.end());
		}
	}
	const auto pixels = std::as_bytes(std::span(atlas));
	payload.insert(payload.end(), pixels.begin(), pixels.end());
	return cache.Store(CACHE_NAME, key, std::as_bytes(std::span(&info, 1)), payload, why);
}

const Glyph &Font::Find(uint32_t codepoint, bool isBold) const
{
	const Face &face = *faces[isBold ? 1 : 0];
	const auto found = face.glyphs.find(codepoint);
	return found == face.glyphs.end() ? face.fallback : found->second;
}

float Font::Kerning(const Glyph &left, const Glyph &right, bool isBold) const
{
	const Face &face = *faces[isBold ? 1 : 0];
	return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index)) * face.scale;
}

float Font::DistanceSpread() const
{
	return 2.f * SDF_PADDING;
}
