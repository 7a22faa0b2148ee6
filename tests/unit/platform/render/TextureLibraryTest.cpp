// SPDX-License-Identifier: MIT
// The named pictures materials and sprites use.
#include "platform/render/TextureLibrary.h"

#include "platform/Log.h"
#include "platform/World.h"

#include <gtest/gtest.h>

TEST(TextureLibrary, KeepsPaintedTexturesByNameUntilTheWorldGoes)
{
	{
		// The inner scope ends this World's life before the last check of the test, which counts
		// what is left once it has gone.
		World world;
		const Texture stripes = Texture::Paint(
		    4, 2, [](int x, int) { return x % 2 ? glm::vec4(1.f) : glm::vec4(0.f, 0.f, 0.f, 1.f); });
		ASSERT_TRUE(stripes.IsValid());
		// Pixels are stored as four values each, so index 4 is the red of x = 1 (1 % 2 is 1,
		// white) and index 0 the red of x = 0, which is black.
		EXPECT_EQ(stripes.rgba[4], 255) << "the second pixel of the bottom row is white";
		EXPECT_EQ(stripes.rgba[0], 0);
		ASSERT_TRUE(TextureLibrary::Register("stripes", stripes));
		// Version 0 is the answer for a name that is not registered, as the check after Remove
		// shows, so a registered one has to be above it.
		const uint32_t first = TextureLibrary::Version("stripes");
		EXPECT_GT(first, 0u);
		EXPECT_EQ(TextureLibrary::Find("stripes")->width, 4);
		TextureLibrary::Register("stripes", Texture::Paint(8, 8, [](int, int) { return glm::vec4(1.f); }));
		EXPECT_GT(TextureLibrary::Version("stripes"), first)
		    << "registered anew, so the renderer uploads again";
		EXPECT_EQ(TextureLibrary::Find("stripes")->width, 8);
		TextureLibrary::Remove("stripes");
		EXPECT_EQ(TextureLibrary::Find("stripes"), nullptr);
		EXPECT_EQ(TextureLibrary::Version("stripes"), 0u);
		// Left registered without a Remove, so the count below can be zero only if the World's end
		// clears the library.
		TextureLibrary::Register("kept", stripes);
	}
	EXPECT_EQ(TextureLibrary::Count(), 0u) << "a new World starts with none";
}

TEST(TextureLibrary, RefusesTexturesWhosePixelsDoNotFit)
{
	World world;
	Texture broken;
	// A 2 x 2 picture needs 2 * 2 * 4 = 16 values, and the three given below do not even fill one
	// pixel.
	broken.width = 2;
	broken.height = 2;
	broken.rgba.resize(3);
	Log::SetEcho(false);
	// Emptying the history first means the message found below can come only from this refusal.
	Log::ClearHistory();
	EXPECT_FALSE(TextureLibrary::Register("broken", broken));
	Log::SetEcho(true);
	EXPECT_EQ(TextureLibrary::Find("broken"), nullptr);
	EXPECT_TRUE(Log::Contains("texture 'broken' refused"));
	EXPECT_FALSE(Texture::Paint(0, 4, [](int, int) { return glm::vec4(1.f); }).IsValid());
}
