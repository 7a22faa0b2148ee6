// SPDX-License-Identifier: MIT
// The order in which the runtime calls component steps, and what switching objects and
// components on and off, destroying them and loading levels does to those calls.
#include "platform/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
	// Runs small scenes through a World and compares, call for call, the component steps that come
	// out. Recorder appends its id and the step's name to this shared list; SetUp empties it
	// before each test, and tests clear it again where a new phase begins, so an expected vector
	// covers what happened since the last clear. Time moves by Tick and RunFrames, at 1/60 s a
	// frame unless a length is given, which makes the number of physics steps predictable. Other
	// small components add cases for lookups by type, for classes that declare only some steps,
	// and for the order of freeing.
	std::vector<std::string> calls;

	class Recorder : public Component {
	public:
		// Read at the moment of each call. An id set after AddComponent has returned comes too
		// late for Awake and OnEnable, which are then listed under "r", unless a batch holds them
		// back.
		std::string id = "r";

	protected:
		void Awake() override { calls.push_back(id + ".Awake"); }
		void OnEnable() override { calls.push_back(id + ".OnEnable"); }
		void Start() override { calls.push_back(id + ".Start"); }
		void FixedUpdate() override { calls.push_back(id + ".FixedUpdate"); }
		void Update() override { calls.push_back(id + ".Update"); }
		void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
		void OnDisable() override { calls.push_back(id + ".OnDisable"); }
		void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
	};

	// Spawns another recorder from its Update, to pin down when a component made mid-frame starts.
	class Spawner : public Component {
	public:
		// Keeps it to a single spawn; without the flag every further frame would add another
		// recorder and its calls.
		bool spawned = false;

	protected:
		void Update() override
		{
			if(spawned)
				return;
			spawned = true;
			// Destroyed after the next statement is complete, so the new recorder wakes with its
			// id already set and is listed as "late.Awake" rather than "r.Awake".
			World::Batch batch(world());
			world().CreateObject("late").AddComponent<Recorder>().id = "late";
		}
	};

	// A small family for lookups by type: two kinds of one base, and a kind apart.
	class Part : public Component {};
	class Wheel : public Part {};
	class Lamp : public Part {};
	class Horn : public Component {};

	class LifecycleTest : public ::testing::Test {
	protected:
		// The list is global and outlives a test, while the fixture and its World are built anew
		// for each one.
		void SetUp() override { calls.clear(); }
		World world;
	};
} // namespace

TEST_F(LifecycleTest, FrameRunsStepsInOrder)
{
	// The object is active, so Awake and OnEnable run inside AddComponent, before any frame.
	world.CreateObject("a").AddComponent<Recorder>();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
	calls.clear();
	// 1/60 s per frame against 0.02 s physics steps: the first frame has no physics step,
	// the second has one.
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
	calls.clear();
	// One frame gives 0.0167 s, short of 0.02. Two give 0.0333 s, which pays for one step and
	// leaves 0.0133 s over. Start is missing here because it ran in the first frame.
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrame)
{
	world.CreateObject("spawner").AddComponent<Spawner>();
	// The new recorder wakes within this frame but gets neither Start nor LateUpdate in it,
	// although LateUpdate comes after the Update that made it.
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
	calls.clear();
	world.Tick();
	// Looks at the first call alone: what matters is that Start precedes whatever else the frame
	// brings.
	EXPECT_EQ(calls.front(), "late.Start");
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenSwitchedOn)
{
	GameObject &parent = world.CreateObject("parent");
	// Switched off before the child exists, so the child is inactive through its parent from the
	// beginning while its own switch is left alone.
	parent.SetActive(false);
	GameObject &child = world.CreateObject("child", &parent.transform());
	child.AddComponent<Recorder>();
	world.Tick();
	EXPECT_TRUE(calls.empty());
	EXPECT_FALSE(child.ActiveInHierarchy());

	parent.SetActive(true);
	// Start is absent because no frame has run since the parent was switched on.
	EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
	calls.clear();
	parent.SetActive(false);
	EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
	calls.clear();
	parent.SetActive(true);
	EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameStepsButWakes)
{
	GameObject &object = world.CreateObject("a");
	// The component has to be disabled before it wakes. Outside a batch AddComponent would already
	// have called OnEnable, and the list would hold more than Awake.
	world.BeginBatch();
	Recorder &recorder = object.AddComponent<Recorder>();
	recorder.SetEnabled(false);
	world.EndBatch();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake"}));
	calls.clear();
	// Time runs on while the component is off: three frames make 0.05 s and use up two physics
	// steps. The fourth reaches 0.0667 s, past the third step at 0.06, hence the single
	// FixedUpdate expected below.
	world.RunFrames(3);
	EXPECT_TRUE(calls.empty());
	recorder.SetEnabled(true);
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
	                                           "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame)
{
	GameObject &object = world.CreateObject("doomed");
	object.AddComponent<Recorder>();
	Ref<GameObject> ref(object);
	// Gets Start out of the way, so that the list after the clear shows only the last frame's
	// calls.
	world.Tick();
	calls.clear();
	// Only asks for the destruction. The object can still be found and goes through one more full
	// frame before OnDisable and OnDestroy close it.
	world.Destroy(object);
	EXPECT_TRUE(ref) << "still there until the frame ends";
	EXPECT_EQ(world.Find("doomed"), &object);
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable",
	                                           "r.OnDestroy"}));
	EXPECT_FALSE(ref) << "a reference to a destroyed object reads as null";
	EXPECT_EQ(world.Find("doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime)
{
	GameObject &object = world.CreateObject("doomed");
	Ref<GameObject> ref(object);
	// Half a second is 30 frames of 1/60 s. After 29 frames (0.483 s) the object must still exist,
	// after 31 (0.517 s) it must be gone; frame 30 itself is not tested, as rounding could tip it
	// either way.
	world.Destroy(object, 0.5f);
	world.RunFrames(29);
	EXPECT_TRUE(ref);
	world.RunFrames(2);
	EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, BatchWakesAfterWiring)
{
	// A builder wires references between objects before any Awake can look at them.
	struct Reader : Component {
		Ref<GameObject> target;
		std::string seen;
		// Stores what it sees at this moment. Looking at target later would find it set in either
		// case and prove nothing about the timing.
		void Awake() override { seen = target ? target->name : "none"; }
	};
	Reader *reader;
	{
		World::Batch batch(world);
		// The reader is made before its target, so without the batch its Awake would run while the
		// reference is still empty and record "none".
		reader = &world.CreateObject("reader").AddComponent<Reader>();
		reader->target = &world.CreateObject("target");
	}
	EXPECT_EQ(reader->seen, "target");
}

TEST_F(LifecycleTest, FindByNamePathTagAndType)
{
	GameObject &root = world.CreateObject("MainParent");
	GameObject &ui = world.CreateObject("UI", &root.transform());
	GameObject &play = world.CreateObject("Play", &ui.transform());
	play.tag = "Button";
	play.AddComponent<Recorder>();
	GameObject &hidden = world.CreateObject("Hidden", &ui.transform());
	// Carries the same tag as Play, so the search by tag has to leave it out for being inactive.
	hidden.tag = "Button";
	hidden.SetActive(false);
	world.CreateTemplate("Play");

	EXPECT_EQ(world.Find("Play"), &play) << "templates are never found";
	// A bare name matches at any depth, as Play does above; a name with slashes is followed from a
	// root object downwards.
	EXPECT_EQ(world.Find("MainParent/UI/Play"), &play);
	EXPECT_EQ(world.Find("MainParent/UI/Hidden"), nullptr) << "inactive objects are not found";
	EXPECT_EQ(world.Find("UI/Play"), nullptr) << "a path starts at a root";
	EXPECT_EQ(world.FindObjectsWithTag("Button"), std::vector<GameObject *>{&play});
	EXPECT_EQ(world.FindObjectOfType<Recorder>(), play.GetComponent<Recorder>());
	EXPECT_EQ(play.Path(), "MainParent/UI/Play");
	EXPECT_EQ(root.GetComponentInChildren<Recorder>(), play.GetComponent<Recorder>());
}

TEST_F(LifecycleTest, LookupByTypeFindsTheFirstOfThatClassOrOneDerivedFromIt)
{
	GameObject &car = world.CreateObject("Car");
	Lamp &lamp = car.AddComponent<Lamp>();
	Wheel &wheel = car.AddComponent<Wheel>();
	GameObject &bike = world.CreateObject("Bike");
	Wheel &bikeWheel = bike.AddComponent<Wheel>();
	Horn &horn = bike.AddComponent<Horn>();
	// Made after Bike but placed under Car, which sets creation order apart from tree order in the
	// lists below.
	GameObject &spare = world.CreateObject("Spare", &car.transform());
	Wheel &spareWheel = spare.AddComponent<Wheel>();
	// Asked in an order where a class's answer for one kind is known before it is asked of another.
	EXPECT_EQ(car.GetComponent<Wheel>(), &wheel) << "the lamp before it is no wheel";
	EXPECT_EQ(car.GetComponent<Part>(), &lamp) << "the first part, whichever kind";
	EXPECT_EQ(bike.GetComponent<Part>(), &bikeWheel);
	EXPECT_EQ(bike.GetComponent<Lamp>(), nullptr);
	EXPECT_EQ(car.GetComponent<Horn>(), nullptr);
	// Every component matches the common base, so this gives the first one added: the wheel, not
	// the horn.
	EXPECT_EQ(bike.GetComponent<Component>(), &bikeWheel);
	// Asked on a component, the lookup searches the object that component sits on.
	EXPECT_EQ(horn.GetComponent<Wheel>(), &bikeWheel);
	// Going through the tree would put the spare wheel before the bike's; it comes last, as it was
	// made last.
	EXPECT_EQ(world.FindObjectsOfType<Part>(), (std::vector<Part *>{&lamp, &wheel, &bikeWheel, &spareWheel}));
	EXPECT_EQ(world.FindObjectsOfType<Wheel>(), (std::vector<Wheel *>{&wheel, &bikeWheel, &spareWheel}));
	EXPECT_EQ(car.GetComponentsInChildren<Wheel>(), (std::vector<Wheel *>{&wheel, &spareWheel}));
	EXPECT_EQ(car.GetComponentInChildren<Horn>(), nullptr);

	GameObject &copy = world.Instantiate(car);
	ASSERT_NE(copy.GetComponent<Wheel>(), nullptr) << "a copy's components are known by their class too";
	EXPECT_EQ(&copy.GetComponent<Wheel>()->gameObject(), &copy);
	// The lamp stays ahead of the wheel in the copy, so the order of components is copied too. The
	// cast gives both sides the same pointer type.
	EXPECT_EQ(copy.GetComponent<Part>(), static_cast<Part *>(copy.GetComponent<Lamp>()));
	// Lamp and wheel on the root, plus the wheel on the copied Spare.
	EXPECT_EQ(copy.GetComponentsInChildren<Part>().size(), 3u);
}

TEST_F(LifecycleTest, LevelLoadKeepsPersistentObjectsAndAwaitsInBackground)
{
	// The id is set after AddComponent, yet "road.Awake" is expected further down: objects made by
	// a level's builder wake after it has set them up.
	world.RegisterLevel(0, "Menu",
	                    [](World &w) { w.CreateObject("menuThing").AddComponent<Recorder>().id = "menu"; });
	world.RegisterLevel(1, "Road",
	                    [](World &w) { w.CreateObject("roadThing").AddComponent<Recorder>().id = "road"; });
	world.LoadLevelNow(0);
	GameObject &keeper = world.CreateObject("MainParent");
	world.DontDestroyOnLoad(keeper);
	// Added after its parent was marked to persist, and kept all the same, because persistence
	// covers what hangs below the object.
	GameObject &keptChild = world.CreateObject("child", &keeper.transform());
	world.Tick();
	calls.clear();

	// The handle only reports progress; frames do the work. After the first Tick the old level is
	// still in place, after the second it has been replaced.
	AsyncOperation load = world.LoadLevelAsync(1);
	world.Tick();
	EXPECT_FALSE(load.IsDone()) << "loads in the background over a frame";
	EXPECT_NE(world.Find("menuThing"), nullptr);
	world.Tick();
	EXPECT_TRUE(load.IsDone());
	EXPECT_EQ(world.LevelIndex(), 1);
	EXPECT_EQ(world.LevelName(), "Road");
	EXPECT_EQ(world.Find("menuThing"), nullptr);
	EXPECT_NE(world.Find("roadThing"), nullptr);
	EXPECT_EQ(world.Find("MainParent/child"), &keptChild);
	// Checks that both calls happened, without fixing their order or what else was recorded around
	// them.
	EXPECT_NE(std::find(calls.begin(), calls.end(), "menu.OnDestroy"), calls.end());
	EXPECT_NE(std::find(calls.begin(), calls.end(), "road.Awake"), calls.end());
}

TEST_F(LifecycleTest, TimeScaleStopsGameClockAndPhysicsSteps)
{
	world.CreateObject("a").AddComponent<Recorder>();
	world.time.timeScale = 0.f;
	calls.clear();
	world.RunFrames(10);
	EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 0);
	EXPECT_EQ(world.time.GameClock(), 0.0);
	EXPECT_EQ(world.time.FrameCount(), 10u);
	// Unscaled time is a sum of rounded frame lengths, so it gets a tolerance; the game clock
	// above adds nothing but zeros and can be compared exactly.
	EXPECT_NEAR(world.time.UnscaledTime(), 10.0 / 60.0, 1e-6);
	world.time.timeScale = 1.f;
	world.RunFrames(60);
	// The list was not cleared in between, but the count was 0 after the stopped frames, so all 50
	// steps belong to the second run.
	EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 50) << "1 s of game time is 50 steps";
}

TEST_F(LifecycleTest, LongFrameIsClampedAndScaled)
{
	world.time.timeScale = 0.5f;
	world.Tick(2.f);
	// The clamp comes before the scale: 2 s becomes 1/3 s, and half of that is 0.167 s. Scaling
	// first would give 1 s, clamped to 1/3 s, twice too much. The unscaled time keeps the full 2
	// s.
	EXPECT_FLOAT_EQ(world.time.DeltaTime(), (1.f / 3.f) * 0.5f);
	EXPECT_FLOAT_EQ(world.time.UnscaledDeltaTime(), 2.f);
}

namespace {
	// Classes that declare some of the frame steps, in the ways a class can declare them.
	class StartsOnly : public Component {
	public:
		std::string id = "s";

	protected:
		void Start() override { calls.push_back(id + ".Start"); }
	};
	// LateUpdate is private here, and FrameStepsOf must still notice it; a check that depended on
	// access would miss the step and it would not be called.
	class LateOnlyPrivately : public Component {
		void LateUpdate() override { calls.push_back("late.LateUpdate"); }
	};
	// Declares nothing itself; its three frame steps are inherited and have to be counted all the
	// same.
	class UpdatesThroughItsBase : public Recorder {};
} // namespace

TEST_F(LifecycleTest, OnlyTheStepsAClassDeclaresAreCalledInTheOrderComponentsWoke)
{
	// Start is not one of the frame steps, so a class with nothing else reports 0 and is still
	// started.
	EXPECT_EQ(GameObject::FrameStepsOf<StartsOnly>(), 0);
	EXPECT_EQ(GameObject::FrameStepsOf<Part>(), 0);
	EXPECT_EQ(GameObject::FrameStepsOf<LateOnlyPrivately>(), GameObject::STEPS_LATE_UPDATE);
	EXPECT_EQ(GameObject::FrameStepsOf<Spawner>(), GameObject::STEPS_UPDATE);
	EXPECT_EQ(GameObject::FrameStepsOf<UpdatesThroughItsBase>(),
	          GameObject::STEPS_FIXED_UPDATE | GameObject::STEPS_UPDATE | GameObject::STEPS_LATE_UPDATE);

	// Components with and without steps, mixed on one object and across objects; a switched-off
	// one is started when it is switched on, after those that were started before.
	GameObject &first = world.CreateObject("first");
	first.AddComponent<Recorder>().id = "a";
	first.AddComponent<StartsOnly>().id = "s1";
	StartsOnly &off = world.CreateObject("second").AddComponent<StartsOnly>();
	off.id = "s2";
	off.SetEnabled(false);
	world.CreateObject("third").AddComponent<LateOnlyPrivately>();
	UpdatesThroughItsBase &derived = world.CreateObject("fourth").AddComponent<UpdatesThroughItsBase>();
	derived.id = "d";
	// Makes a physics step as long as a frame, so that each Tick below has exactly one, the first
	// included.
	world.time.fixedDeltaTime = 1.f / 60.f;
	calls.clear();
	world.Tick();
	// One step goes through all components before the next step begins, and within a step they
	// keep the order in which they woke. The switched-off s2 is absent.
	EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "s1.Start", "d.Start", "a.FixedUpdate",
	                                           "d.FixedUpdate", "a.Update", "d.Update", "a.LateUpdate",
	                                           "late.LateUpdate", "d.LateUpdate"}));
	calls.clear();
	off.SetEnabled(true);
	// The copy carries its ids over before it wakes, hence "a.Awake". It woke last, so its calls
	// come after d's in each step, and s2, which was waiting already, starts before it.
	world.Instantiate(first);
	world.Tick();
	EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "s2.Start", "a.Start", "s1.Start",
	                                           "a.FixedUpdate", "d.FixedUpdate", "a.FixedUpdate", "a.Update",
	                                           "d.Update", "a.Update", "a.LateUpdate", "late.LateUpdate",
	                                           "d.LateUpdate", "a.LateUpdate"}));
}

namespace {
	// Records its destructor too: whether the World's end freed it.
	class FreedRecorder : public Recorder {
	public:
		// The id belongs to the base class, which is destroyed after this body has run, so it can
		// still be read here.
		~FreedRecorder() override { calls.push_back(id + ".freed"); }
	};
} // namespace

TEST_F(LifecycleTest, TheWorldsEndDestroysEveryObjectTheRegularWayWhetherItFreesThemOrNot)
{
	for(const bool isLeaving : {false, true})
	{
		SCOPED_TRACE(isLeaving ? "left to the system" : "freed");
		// Skipping leaves the whole test, but only on the second pass, when the freeing case has
		// already been checked.
		if(isLeaving && IS_LEAK_CHECKED)
			GTEST_SKIP() << "a leak checker build frees the objects all the same";
		calls.clear();
		{
			World ending;
			GameObject &parent = ending.CreateObject("parent");
			parent.AddComponent<FreedRecorder>().id = "parent";
			ending.CreateObject("child", &parent.transform()).AddComponent<FreedRecorder>().id = "child";
			calls.clear();
			if(isLeaving)
				ending.LeaveObjectsAtEnd();
		}
		// Children go before their parent, and each object gets both calls before the next one's
		// turn. Both ways of ending must show this part.
		std::vector<std::string> expected{"child.OnDisable", "child.OnDestroy", "parent.OnDisable",
		                                  "parent.OnDestroy"};
		// Memory is freed in a separate pass after all the OnDestroy calls, this time parent
		// first. Left to the system, no destructor runs.
		if(!isLeaving)
			expected.insert(expected.end(), {"parent.freed", "child.freed"});
		EXPECT_EQ(calls, expected);
	}
}
