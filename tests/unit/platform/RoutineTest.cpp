// SPDX-License-Identifier: MIT
// Timed routines: waits in game time, frames, other routines and level loads; stopping by
// name, by handle and by switching the object off.
#include "platform/World.h"

#include <gtest/gtest.h>

namespace {
	// Drives coroutines on a component and checks on which frame each one moves on. A routine's
	// body does not run when its method is called, only once StartRoutine accepts it, and then up
	// to its first wait; after that the tests step the World by hand. Progress is written to
	// fields or to the caller's variables, which the tests read between frames.
	class Waiter : public Component {
	public:
		int stage = 0;
		uint64_t resumedOnFrame = 0;

		Routine WaitOneSecond()
		{
			stage = 1;
			co_await WaitForSeconds{1.f};
			stage = 2;
			resumedOnFrame = world().time.FrameCount();
		}
		// Counts before it waits, so the start gives 1 and each frame adds one: 6 after five
		// frames. It has no end of its own and keeps the pointer, so the caller's int must outlive
		// the frames it runs in.
		Routine CountFrames(int *counter)
		{
			for(;;)
			{
				++*counter;
				co_await NextFrame{};
			}
		}
		// Child and Parent each append a digit to the number, so it records who finished first: 0
		// becomes 1 and then 12, while the other order would give 21.
		Routine Child(int *order)
		{
			co_await WaitForSeconds{0.1f};
			*order = *order * 10 + 1;
		}
		Routine Parent(int *order)
		{
			co_await Child(order);
			*order = *order * 10 + 2;
		}
		// The operation is taken by value, so the coroutine keeps its own copy across the wait
		// even when the caller passes a temporary.
		Routine AwaitLoad(AsyncOperation operation, bool *resumed)
		{
			co_await operation;
			*resumed = true;
		}
	};

	// A new fixture is built for each test, so each World starts at frame 0.
	class RoutineTest : public ::testing::Test {
	protected:
		Waiter &AddWaiter() { return world.CreateObject("waiter").AddComponent<Waiter>(); }
		World world;
	};
} // namespace

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait)
{
	Waiter &waiter = AddWaiter();
	waiter.StartRoutine(waiter.WaitOneSecond());
	EXPECT_EQ(waiter.stage, 1);
}

TEST_F(RoutineTest, OneSecondWaitEndsOnFrameSixtyAtTimeScaleOne)
{
	Waiter &waiter = AddWaiter();
	waiter.StartRoutine(waiter.WaitOneSecond());
	// One second is 60 frames, so this stops one frame short.
	world.RunFrames(59);
	EXPECT_EQ(waiter.stage, 1) << "not yet after 59 frames";
	world.Tick();
	EXPECT_EQ(waiter.stage, 2);
	EXPECT_EQ(waiter.resumedOnFrame, 60u);
}

TEST_F(RoutineTest, WaitNeverEndsAtTimeScaleZero)
{
	Waiter &waiter = AddWaiter();
	world.time.timeScale = 0.f;
	waiter.StartRoutine(waiter.WaitOneSecond());
	world.RunFrames(600);
	EXPECT_EQ(waiter.stage, 1);
	world.time.timeScale = 1.f;
	// The whole second is still to run, since the 600 paused frames counted for nothing.
	world.RunFrames(60);
	EXPECT_EQ(waiter.stage, 2) << "the pause stretches the wait, it does not cancel it";
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame)
{
	Waiter &waiter = AddWaiter();
	int counter = 0;
	waiter.StartRoutine(waiter.CountFrames(&counter));
	EXPECT_EQ(counter, 1);
	world.RunFrames(5);
	EXPECT_EQ(counter, 6);
}

TEST_F(RoutineTest, StoppedByNameByHandleAndWithItsObject)
{
	struct Case {
		const char *why;
		void (*stop)(Waiter &, RoutineHandle);
	};
	const Case cases[] = {
	    {"by name", [](Waiter &w, RoutineHandle) { w.StopRoutine("count"); }},
	    {"by handle", [](Waiter &w, RoutineHandle h) { w.StopRoutine(h); }},
	    {"all of the component", [](Waiter &w, RoutineHandle) { w.StopAllRoutines(); }},
	    {"object switched off", [](Waiter &w, RoutineHandle) { w.gameObject().SetActive(false); }},
	    {"parent switched off",
	     [](Waiter &w, RoutineHandle) { w.transform().Parent()->gameObject().SetActive(false); }},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		GameObject &parent = world.CreateObject("parent");
		Waiter &waiter = world.CreateObject("waiter", &parent.transform()).AddComponent<Waiter>();
		int counter = 0;
		// The name is used only by the first case; the others reach the routine through the
		// handle, the component or an object.
		RoutineHandle handle = waiter.StartRoutine("count", waiter.CountFrames(&counter));
		world.RunFrames(2);
		EXPECT_TRUE(handle.IsRunning());
		c.stop(waiter, handle);
		EXPECT_FALSE(handle.IsRunning());
		const int before = counter;
		// Both objects are switched on again, whichever one the case switched off.
		parent.SetActive(true);
		waiter.gameObject().SetActive(true);
		world.RunFrames(3);
		EXPECT_EQ(counter, before) << "a stopped routine stays stopped when the object returns";
		// All cases share one World, so the objects are removed before the next case starts.
		world.Destroy(parent);
		world.Tick();
	}
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines)
{
	Waiter &waiter = AddWaiter();
	int counter = 0;
	waiter.StartRoutine(waiter.CountFrames(&counter));
	waiter.SetEnabled(false);
	world.RunFrames(3);
	// One count from the start and three from the frames: a disabled component still has its
	// routines run, unlike an object switched off.
	EXPECT_EQ(counter, 4);
}

TEST_F(RoutineTest, StartRefusedOnInactiveObject)
{
	Waiter &waiter = AddWaiter();
	waiter.gameObject().SetActive(false);
	int counter = 0;
	RoutineHandle handle = waiter.StartRoutine(waiter.CountFrames(&counter));
	EXPECT_FALSE(handle.IsRunning());
	EXPECT_EQ(counter, 0);
}

TEST_F(RoutineTest, AwaitsAnotherRoutine)
{
	Waiter &waiter = AddWaiter();
	int order = 0;
	waiter.StartRoutine(waiter.Parent(&order));
	world.RunFrames(5);
	EXPECT_EQ(order, 0);
	// The child's 0.1 seconds are six frames. Checking after seven leaves one to spare, so the
	// exact frame is not pinned down.
	world.RunFrames(2);
	EXPECT_EQ(order, 12) << "the child finishes first, then the parent goes on";
}

TEST_F(RoutineTest, AwaitsALevelLoad)
{
	world.RegisterLevel(0, "Menu", [](World &) {});
	world.RegisterLevel(1, "Road", [](World &) {});
	world.LoadLevelNow(0);
	GameObject &keeper = world.CreateObject("keeper");
	// The routine lives on this object, which has to survive the change of level for the wait to
	// end at all.
	world.DontDestroyOnLoad(keeper);
	Waiter &waiter = keeper.AddComponent<Waiter>();
	bool resumed = false;
	waiter.StartRoutine(waiter.AwaitLoad(world.LoadLevelAsync(1), &resumed));
	world.Tick();
	EXPECT_FALSE(resumed);
	world.Tick();
	EXPECT_FALSE(resumed) << "the load completes at the end of this frame, after routines ran";
	world.Tick();
	EXPECT_TRUE(resumed);
	EXPECT_EQ(world.LevelIndex(), 1);
}

TEST_F(RoutineTest, DelayedCallByNameAndCancel)
{
	Waiter &waiter = AddWaiter();
	int fired = 0;
	waiter.Invoke("Boom", 0.5f, [&] { ++fired; });
	// Adds 100 so that a cancelled call that fired anyway would stand out, giving 101 instead of
	// 1.
	waiter.Invoke("Other", 0.5f, [&] { fired += 100; });
	EXPECT_TRUE(waiter.IsInvoking("Boom"));
	waiter.CancelInvoke("Other");
	// Half a second is 30 frames, so both calls would be due on the next one.
	world.RunFrames(29);
	EXPECT_EQ(fired, 0);
	world.RunFrames(1);
	EXPECT_EQ(fired, 1);
	EXPECT_FALSE(waiter.IsInvoking("Boom"));
}

TEST_F(RoutineTest, RoutineThatSwitchesOffItsOwnObjectEndsAtItsWait)
{
	struct SelfStopper : Component {
		int after = 0;
		Routine Run()
		{
			// Runs inside StartRoutine, so the routine is stopped while its own code is still
			// executing.
			gameObject().SetActive(false);
			++after; // the code up to the next wait still runs
			co_await NextFrame{};
			++after;
		}
	};
	SelfStopper &stopper = world.CreateObject("s").AddComponent<SelfStopper>();
	stopper.StartRoutine(stopper.Run());
	world.RunFrames(3);
	EXPECT_EQ(stopper.after, 1);
	// The routine must be gone from the World's count, not merely left waiting.
	EXPECT_EQ(world.routines().RunningCount(), 0u);
}
