// SPDX-License-Identifier: MIT
// Reference pictures: every screen and each level during a ride, rendered by the real game
// from the scripts in tests/render/reference/ (fixed seed, fixed frames), compared with the
// reviewed PNG beside each script. `./run references` re-renders them on purpose: it sets
// SLIPSTREAM_UPDATE_REFERENCES=1, which writes the new pictures over the references and into
// docs/screenshots/ instead of comparing, so the two never drift apart. SLIPSTREAM_REFERENCE=NAME
// takes only that picture: CTest runs one entry per picture, side by side.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
	const fs::path REFERENCES = fs::path(SLIPSTREAM_TEST_DIR) / "render" / "reference";
	const fs::path SCREENSHOTS = fs::path(SLIPSTREAM_TEST_DIR) / ".." / "docs" / "screenshots";

	// How far a picture may stray from its reference: software rendering on another machine
	// may round a few edges differently, a change of look moves far more.
	constexpr double MAX_MEAN_DIFFERENCE = 2.0;  // of 255, over every channel of every pixel
	constexpr double MAX_CHANGED_SHARE = 0.01;   // of the pixels
	constexpr int CHANGED_PIXEL_DIFFERENCE = 48; // of 255 in any channel: a pixel that changed

	struct Picture {
		int width = 0, height = 0;
		std::vector<unsigned char> rgba;
		bool IsLoaded() const { return !rgba.empty(); }
	};

	Picture Load(const fs::path &path)
	{
		Picture picture;
		int channels = 0;
		unsigned char *data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &channels, 4);
		if(!data)
			return picture;
		picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
		stbi_image_free(data);
		return picture;
	}

	// "# prefs: KEY TYPE VALUE" lines of a script, as the integration scripts have them.
	std::vector<std::string> PrefsOf(const fs::path &script)
	{
		std::vector<std::string> prefs;
		std::ifstream in(script);
		const std::string marker = "# prefs: ";
		for(std::string line; std::getline(in, line);)
			if(line.rfind(marker, 0) == 0)
				prefs.push_back(line.substr(marker.size()));
		return prefs;
	}

	int RunCommand(const std::string &command)
	{
		const int status = std::system(command.c_str());
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	std::string Quoted(const fs::path &path)
	{
		std::ostringstream text;
		text << "'" << path.string() << "'";
		return text.str();
	}

	// One shell command from its words (a stream, so no chain of string additions).
	template <class... Parts> std::string Command(const Parts &...parts)
	{
		std::ostringstream text;
		(text << ... << parts);
		return text.str();
	}
} // namespace

TEST(ReferencePictures, EveryScreenAndLevelLooksAsReviewed)
{
	const bool isUpdate = std::getenv("SLIPSTREAM_UPDATE_REFERENCES") != nullptr;
	std::vector<fs::path> scripts;
	const char *only = std::getenv("SLIPSTREAM_REFERENCE");
	for(const fs::directory_entry &entry : fs::directory_iterator(REFERENCES))
		if(entry.path().extension() == ".script" && (!only || entry.path().stem() == only))
			scripts.push_back(entry.path());
	std::sort(scripts.begin(), scripts.end());
	ASSERT_FALSE(scripts.empty()) << "no reference scripts in " << REFERENCES;

	char pattern[] = "/tmp/slipstream-references-XXXXXX";
	ASSERT_NE(mkdtemp(pattern), nullptr);
	const fs::path scratch = pattern;
	for(const fs::path &script : scripts)
	{
		const std::string name = script.stem().string();
		SCOPED_TRACE(name);
		const fs::path folder = scratch / name;
		fs::create_directories(folder);
		const fs::path store = folder / "prefs.db";
		for(const std::string &pref : PrefsOf(script))
			ASSERT_EQ(RunCommand(Command(SLIPSTREAM_BINARY, " prefs set ", pref, " --store ", Quoted(store),
			                             " >/dev/null")),
			          0)
			    << pref;
		const std::string command =
		    Command("cd ", Quoted(folder), " && ", SLIPSTREAM_BINARY, " script ", Quoted(script),
		            " --render --seed 1 --store ", Quoted(store), " >output.txt 2>&1");
		ASSERT_EQ(RunCommand(command), 0) << "the script failed; see " << (folder / "output.txt");
		const fs::path shot = folder / Command(name, ".png");
		const Picture picture = Load(shot);
		ASSERT_TRUE(picture.IsLoaded()) << "the script wrote no " << shot;
		const fs::path reference = REFERENCES / Command(name, ".png");
		if(isUpdate)
		{
			fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
			fs::copy_file(shot, SCREENSHOTS / Command(name, ".png"), fs::copy_options::overwrite_existing);
			continue;
		}
		const Picture expected = Load(reference);
		ASSERT_TRUE(expected.IsLoaded()) << "no reference " << reference << "; make it with ./run references";
		ASSERT_EQ(picture.width, expected.width);
		ASSERT_EQ(picture.height, expected.height);
		double total = 0.0;
		size_t changed = 0;
		for(size_t pixel = 0; pixel < picture.rgba.size(); pixel += 4)
		{
			int largest = 0;
			for(size_t channel = 0; channel < 3; ++channel)
			{
				const int difference =
				    std::abs(picture.rgba[pixel + channel] - expected.rgba[pixel + channel]);
				total += difference;
				largest = std::max(largest, difference);
			}
			if(largest > CHANGED_PIXEL_DIFFERENCE)
				++changed;
		}
		const double pixels = static_cast<double>(picture.rgba.size() / 4);
		const double mean = total / (pixels * 3.0);
		const double share = static_cast<double>(changed) / pixels;
		EXPECT_LE(mean, MAX_MEAN_DIFFERENCE)
		    << "the picture differs from " << reference << " (kept in " << shot << ")";
		EXPECT_LE(share, MAX_CHANGED_SHARE)
		    << "the picture differs from " << reference << " (kept in " << shot << ")";
		if(mean <= MAX_MEAN_DIFFERENCE && share <= MAX_CHANGED_SHARE)
			fs::remove_all(folder);
	}
	// What is left is the pictures that differ, kept for review.
	if(isUpdate || fs::is_empty(scratch))
		fs::remove_all(scratch);
}
