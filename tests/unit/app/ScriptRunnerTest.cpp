// SPDX-License-Identifier: MIT
// Running scripts against a small world: buttons, sliders, conditions and their failures.
#include "ScriptRunner.h"

#include "Snapshot.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"
#include "unit/FileSizeLimit.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
	// Writes down, each frame, what the game's steps read from the input.
	class InputProbe : public Component {
	public:
		struct Frame {
			bool returnDown, returnHeld, returnUp;
			bool startDown, startHeld, startUp;
			float stick, left, right;
		};
		std::vector<Frame> frames;

	protected:
		void Update() override
		{
			const Input &input = world().input;
			frames.push_back({input.GetKeyDown("Return"), input.GetKey("Return"), input.GetKeyUp("Return"),
			                  input.GetButtonDown(ControllerButton::Start),
			                  input.GetButton(ControllerButton::Start),
			                  input.GetButtonUp(ControllerButton::Start), input.StickHorizontal(),
			                  input.LeftTrigger(), input.RightTrigger()});
		}
	};

	class ScriptRunnerTest : public ::testing::Test {
	protected:
		Script Parse(const std::string &text)
		{
			auto parsed = ParseScript("test.script", text);
			if(auto *error = std::get_if<ScriptError>(&parsed))
				ADD_FAILURE() << error->Message();
			return std::get<Script>(parsed);
		}

		int Run(const std::string &text)
		{
			script = Parse(text);
			ScriptRunner runner(world, script);
			const int status = runner.Run();
			failure = runner.Failure();
			return status;
		}

		Button &AddButton(const std::string &name, Transform *parent = nullptr)
		{
			GameObject &object = world.CreateObject(name, parent);
			object.AddComponent<Widget>();
			return object.AddComponent<Button>();
		}

		World world;
		Script script;
		std::string failure;
	};
} // namespace

TEST_F(ScriptRunnerTest, TapPressesReleasesAndClicksTheNamedButton)
{
	Button &play = AddButton("Play");
	std::string trace;
	play.onPress.Add([&] { trace += "p"; });
	play.onRelease.Add([&] { trace += "r"; });
	play.onClick.Add([&] { trace += "c"; });
	EXPECT_EQ(Run("tap Play\npress Play\nrelease Play\n"), 0) << failure;
	EXPECT_EQ(trace, "prcpr") << "a scripted release alone never clicks";
}

TEST_F(ScriptRunnerTest, ButtonsFoundByPathSuffixAndAmbiguityFails)
{
	GameObject &home = world.CreateObject("Home");
	GameObject &pause = world.CreateObject("Pause");
	int homeClicks = 0;
	AddButton("Restart", &home.transform()).onClick.Add([&] { ++homeClicks; });
	AddButton("Restart", &pause.transform());
	EXPECT_EQ(Run("tap Restart\n"), 1);
	EXPECT_NE(failure.find("test.script:1: tap Restart: 2 active buttons match 'Restart'"), std::string::npos)
	    << failure;
	EXPECT_EQ(Run("tap Home/Restart\n"), 0) << failure;
	EXPECT_EQ(homeClicks, 1);
	pause.SetActive(false);
	EXPECT_EQ(Run("tap Restart\n"), 0) << "inactive buttons do not count";
}

TEST_F(ScriptRunnerTest, MissingButtonListsTheActiveOnes)
{
	AddButton("Options");
	EXPECT_EQ(Run("frames 1\ntap Play\n"), 1);
	EXPECT_EQ(failure, "test.script:2: tap Play: no active button named 'Play' (active buttons: Options)");
}

TEST_F(ScriptRunnerTest, AFailureInAnIncludedFileNamesThatFileAndLine)
{
	const fs::path folder = fs::temp_directory_path() / ("slipstream-runner-" + std::to_string(::getpid()));
	fs::create_directories(folder / "routes");
	std::ofstream(folder / "main.script") << "frames 1\ninclude routes/garage.script\nframes 1\n";
	std::ofstream(folder / "routes" / "garage.script") << "# to the garage\ntap Play\n";
	auto loaded = LoadScript((folder / "main.script").string());
	fs::remove_all(folder);
	ASSERT_TRUE(std::holds_alternative<Script>(loaded)) << std::get<ScriptError>(loaded).Message();
	script = std::get<Script>(loaded);
	ScriptRunner runner(world, script);
	EXPECT_EQ(runner.Run(), 1);
	EXPECT_EQ(runner.Failure(), (folder / "routes" / "garage.script").string() +
	                                ":2: tap Play: no active button named 'Play' (active buttons: none)");
}

TEST_F(ScriptRunnerTest, SliderFiresItsChangeHandler)
{
	GameObject &object = world.CreateObject("MusicVolume");
	object.AddComponent<Widget>();
	Slider &slider = object.AddComponent<Slider>();
	float seen = -1.f;
	slider.onChange.Add([&](float value) { seen = value; });
	EXPECT_EQ(Run("slider MusicVolume 0.25\n"), 0) << failure;
	EXPECT_FLOAT_EQ(seen, 0.25f);
	EXPECT_EQ(Run("slider SoundVolume 0.5\n"), 1);
}

TEST_F(ScriptRunnerTest, UntilRunsFramesAndTimesOut)
{
	EXPECT_EQ(Run("until time.frame >= 30 timeout 1\n"), 0) << failure;
	EXPECT_EQ(world.time.FrameCount(), 30u) << "stops on the first frame the condition holds";
	EXPECT_EQ(Run("until time.frame < 0 timeout 0.5\n"), 1);
	EXPECT_NE(failure.find("timed out after 0.5 s"), std::string::npos) << failure;
	EXPECT_EQ(world.time.FrameCount(), 60u);
}

TEST_F(ScriptRunnerTest, ConditionsCompareByTypeAndReportWhatWasFound)
{
	struct Case {
		const char *line;
		int status;
		const char *message;
	};
	const Case cases[] = {
	    {"expect time.level == -1", 0, ""},
	    {"expect time.timeScale > 0.5", 0, ""},
	    {"expect time.levelName == \"\"", 0, ""},
	    {"expect player == null", 0, ""},
	    {"expect game == null", 0, ""}, // a bare world has no game state
	    {"expect time.frame == 5", 1, "it does not hold: time.frame is 0"},
	    {"expect time.nothing == 1", 1, "the snapshot has no field 'time.nothing'"},
	    {"expect time.level == true", 1, "cannot be compared"},
	    {"expect screen panelHome", 1, "no screens exist"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.line);
		EXPECT_EQ(Run(std::string(c.line) + "\n"), c.status);
		EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
	}
}

TEST_F(ScriptRunnerTest, CommandsNeedingMissingPartsSayWhy)
{
	EXPECT_EQ(Run("autopilot avoid\n"), 1);
	EXPECT_NE(failure.find("there is no player car to drive"), std::string::npos) << failure;
	EXPECT_EQ(Run("screenshot shot.png\n"), 1);
	EXPECT_NE(failure.find("--render"), std::string::npos) << failure;
}

TEST_F(ScriptRunnerTest, PressesLastOneFrameDownAndOneUpThroughTheInput)
{
	InputProbe &probe = world.CreateObject("Probe").AddComponent<InputProbe>();
	world.Tick();
	probe.frames.clear();
	ASSERT_EQ(Run("key press Return\nbutton press Start\n"), 0) << failure;
	ASSERT_EQ(probe.frames.size(), 4u) << "each press takes two frames";
	struct Case {
		size_t frame;
		bool returnDown, returnHeld, returnUp, startDown, startHeld, startUp;
		const char *why;
	};
	const Case cases[] = {
	    {0, true, true, false, false, false, false, "the key goes down in the first frame"},
	    {1, false, false, true, false, false, false, "and comes up in the next"},
	    {2, false, false, false, true, true, false, "the controller button likewise"},
	    {3, false, false, false, false, false, true, "up in its second frame"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		const InputProbe::Frame &f = probe.frames[c.frame];
		EXPECT_EQ(f.returnDown, c.returnDown);
		EXPECT_EQ(f.returnHeld, c.returnHeld);
		EXPECT_EQ(f.returnUp, c.returnUp);
		EXPECT_EQ(f.startDown, c.startDown);
		EXPECT_EQ(f.startHeld, c.startHeld);
		EXPECT_EQ(f.startUp, c.startUp);
	}
	EXPECT_TRUE(world.input.IsLastUsed(InputDevice::Controller));
}

TEST_F(ScriptRunnerTest, ButtonsHoldUntilLetGoAndStickAndTriggersStay)
{
	InputProbe &probe = world.CreateObject("Probe").AddComponent<InputProbe>();
	ASSERT_EQ(Run("button down Start\nstick -0.75\ntrigger right 0.9\ntrigger left 0.4\nframes 3\n"
	              "button up Start\ntrigger right 0\nframes 1\n"),
	          0)
	    << failure;
	ASSERT_EQ(probe.frames.size(), 4u);
	EXPECT_TRUE(probe.frames[0].startDown);
	EXPECT_TRUE(probe.frames[2].startHeld) << "a held button stays down over frames";
	EXPECT_FLOAT_EQ(probe.frames[2].stick, -.75f);
	EXPECT_FLOAT_EQ(probe.frames[2].right, .9f);
	EXPECT_FLOAT_EQ(probe.frames[2].left, .4f) << "setting one trigger keeps the other";
	EXPECT_TRUE(probe.frames[3].startUp);
	EXPECT_FLOAT_EQ(probe.frames[3].right, 0.f);
	EXPECT_FLOAT_EQ(probe.frames[3].left, .4f);
	EXPECT_FLOAT_EQ(probe.frames[3].stick, -.75f) << "the stick stays where it was put";

	ASSERT_EQ(Run("button down Start\nmotion 0.4\nframes 1\n"), 0) << failure;
	EXPECT_TRUE(probe.frames[4].startHeld);
	EXPECT_TRUE(world.input.IsMotionFromController());
	EXPECT_FLOAT_EQ(world.input.Acceleration().x, .4f);
	ASSERT_EQ(Run("controller disconnect\nframes 1\n"), 0) << failure;
	ASSERT_EQ(probe.frames.size(), 6u);
	EXPECT_TRUE(probe.frames[5].startUp) << "a controller that goes lets go of its buttons";
	EXPECT_FLOAT_EQ(probe.frames[5].stick, 0.f);
	EXPECT_FLOAT_EQ(probe.frames[5].left, 0.f);
	EXPECT_FALSE(world.input.IsMotionFromController());
	EXPECT_EQ(world.input.Acceleration(), glm::vec3(0.f, 0.f, -1.f)) << "its sensor reading goes with it";
}

TEST_F(ScriptRunnerTest, SnapshotFollowsTheMenuFocusAndTheSliders)
{
	// Two buttons one above the other and a slider below them, as the menus lay them out.
	int clicks = 0;
	for(const auto &[name, y] : {std::pair{"Top", 500.f}, std::pair{"Bottom", 360.f}})
	{
		GameObject &object = world.CreateObject(name);
		object.transform().localPosition = {640.f, y, 0.f};
		object.AddComponent<Sprite>().size = {200.f, 80.f};
		object.AddComponent<Button>().onClick.Add(
		    [&clicks, name = std::string(name)] { clicks += name == "Bottom"; });
	}
	GameObject &track = world.CreateObject("Volume");
	track.transform().localPosition = {640.f, 200.f, 0.f};
	Sprite &sprite = track.AddComponent<Sprite>();
	sprite.size = {300.f, 40.f};
	Slider &slider = track.AddComponent<Slider>();
	slider.track = &sprite;
	slider.SetValue(.5f);
	EXPECT_EQ(Run("expect focus.name == null\n"), 1) << "no focus exists before the navigation does";
	EXPECT_NE(failure.find("the snapshot has no field 'focus.name'"), std::string::npos) << failure;
	world.CreateObject("Navigation").AddComponent<FocusNavigation>();
	EXPECT_EQ(Run("frames 1\n"
	              "expect focus.name == null\n"
	              "expect sliders.Volume.value == 0.5\n"
	              "button press DPadDown\n"
	              "expect focus.name == Top\n"
	              "expect focus.isRingShown == true\n"
	              "key press Down\n"
	              "expect focus.path == Bottom\n"
	              "key press Return\n"
	              "key press Down\n"
	              "expect focus.name == Volume\n"
	              "button press DPadRight\n"
	              "expect sliders.Volume.value > 0.55\n"),
	          0)
	    << failure;
	EXPECT_EQ(clicks, 1) << "Return taps the focused button once";
}

TEST_F(ScriptRunnerTest, SnapshotFileIsWrittenWholeOrNotAtAll)
{
	namespace fs = std::filesystem;
	const fs::path path =
	    fs::temp_directory_path() / ("slipstream-snapshot-" + std::to_string(::getpid()) + ".json");
	std::ofstream(path) << "{\"earlier\": true}\n";
	for(int i = 0; i < 40; ++i)
		AddButton("Button" + std::to_string(i)); // a snapshot of some size
	{
		const FileSizeLimit limit(512); // the disk fills up during the write
		EXPECT_EQ(Run("snapshot " + path.string() + "\n"), 1);
	}
	EXPECT_NE(failure.find("cannot write the snapshot file"), std::string::npos) << failure;
	std::ifstream kept(path);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{\"earlier\": true}\n")
	    << "the earlier snapshot is kept, not cut short";
	EXPECT_EQ(Run("snapshot " + path.string() + "\n"), 0) << failure;
	std::ifstream written(path);
	EXPECT_TRUE(nlohmann::ordered_json::parse(written, nullptr, false).contains("screens"));
	fs::remove(path);
}

TEST(ScriptRunnerStore, EndsWithStatus1NamingTheValuesItCouldNotSave)
{
	Log::SetEcho(false);
	MemoryPrefStore store;
	World world(World::Options{1, 1.f / 60.f, &store});
	auto parsed = ParseScript("full.script", "frames 2\n");
	const Script &script = std::get<Script>(parsed);
	{
		ScriptRunner runner(world, script);
		store.SetFloat("PlayerMoney", 10.f);
		EXPECT_EQ(runner.Run(), 0) << "saved values end the run well";
	}
	store.FailCommits(true); // the disk is full from here on
	store.SetFloat("PlayerMoney", 20.f);
	store.SetInt("currentCar", 2);
	ScriptRunner runner(world, script);
	::testing::internal::CaptureStderr();
	EXPECT_EQ(runner.Run(), 1);
	const std::string said = ::testing::internal::GetCapturedStderr();
	EXPECT_EQ(said,
	          "full.script: the script ended with values that could not be saved: PlayerMoney, currentCar\n");
	EXPECT_EQ(runner.Failure() + "\n", said);
	Log::SetEcho(true);
}

TEST(Snapshot, FieldPathsReachObjectsAndArrays)
{
	const nlohmann::ordered_json snapshot = nlohmann::ordered_json::parse(
	    R"({"game": {"isGameStart": true}, "traffic": [{"speed": 22}, {"speed": 31}]})");
	ASSERT_NE(SnapshotField(snapshot, "traffic.1.speed"), nullptr);
	EXPECT_EQ(*SnapshotField(snapshot, "traffic.1.speed"), 31);
	EXPECT_EQ(*SnapshotField(snapshot, "game.isGameStart"), true);
	EXPECT_EQ(SnapshotField(snapshot, "traffic.2.speed"), nullptr);
	EXPECT_EQ(SnapshotField(snapshot, "game.isGameStart.x"), nullptr);
	EXPECT_EQ(SnapshotField(snapshot, "traffic.-1"), nullptr);
}
