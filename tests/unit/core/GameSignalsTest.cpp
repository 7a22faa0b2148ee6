// SPDX-License-Identifier: MIT
// The event hub: order, identity and changes of the subscriber list during a raise.
#include "core/GameSignals.h"

#include "platform/World.h"

#include <gtest/gtest.h>
#include <string>

namespace {
	// Each handler appends its letter to this shared string, so one comparison shows who was
	// called and in which order. The events are static, and their subscriber lists are cleared
	// when a World is torn down. The fixture therefore holds a World for each test and empties the
	// string in SetUp.
	std::string trace;

	struct Late {
		void Handle() { trace += "L"; }
	};

	// Its optional pointers let a subscriber change the list from inside its own call: late is
	// added and victim is removed, each after the letter is written.
	struct Subscriber {
		char id;
		Late *late = nullptr;
		Subscriber *victim = nullptr;
		void Handle()
		{
			trace += id;
			if(late)
				GameSignals::onGameStop.Subscribe<&Late::Handle>(late);
			if(victim)
				GameSignals::onGameStop.Unsubscribe<&Subscriber::Handle>(victim);
		}
		void Other() { trace += '*'; }
	};

	class GameSignalsTest : public ::testing::Test {
	protected:
		void SetUp() override { trace.clear(); }
		World world;
	};
} // namespace

TEST_F(GameSignalsTest, CallsInOrderAndIdentifiesByObjectAndMethod)
{
	Subscriber a{'a'}, b{'b'};
	GameSignals::onGameStop.Subscribe<&Subscriber::Handle>(&a);
	GameSignals::onGameStop.Subscribe<&Subscriber::Handle>(&b);
	// The same object with another method is an entry of its own, so removing Handle below leaves
	// Other in place.
	GameSignals::onGameStop.Subscribe<&Subscriber::Other>(&a);
	GameSignals::RaiseOnGameStop();
	EXPECT_EQ(trace, "ab*");
	GameSignals::onGameStop.Unsubscribe<&Subscriber::Handle>(&a);
	GameSignals::onGameStop.Unsubscribe<&Subscriber::Handle>(&a); // not subscribed any more: no change
	trace.clear();
	GameSignals::RaiseOnGameStop();
	EXPECT_EQ(trace, "b*");
}

TEST_F(GameSignalsTest, ChangesDuringARaiseApplyFromTheNextRaise)
{
	Late late;
	Subscriber b{'b'};
	// Subscribed first, so both changes are made before b's turn in the same raise.
	Subscriber a{'a', &late, &b};
	GameSignals::onGameStop.Subscribe<&Subscriber::Handle>(&a);
	GameSignals::onGameStop.Subscribe<&Subscriber::Handle>(&b);
	GameSignals::RaiseOnGameStop();
	EXPECT_EQ(trace, "ab") << "b was removed during the raise but the raise walks the old list";
	// Without this the second raise would subscribe late once more and remove b again.
	a.late = nullptr;
	a.victim = nullptr;
	trace.clear();
	GameSignals::RaiseOnGameStop();
	// The added handler stands at the end of the list, and b is gone.
	EXPECT_EQ(trace, "aL");
}

TEST_F(GameSignalsTest, RaiseWithoutSubscribersDoesNothing)
{
	GameSignals::RaiseOnGamePause();
	EXPECT_EQ(GameSignals::onGamePause.SubscriberCount(), 0u);
}

TEST(GameSignals, WorldTeardownClearsSubscribers)
{
	Subscriber a{'a'};
	{
		// The World is local to the block, so it is destroyed before the count is read.
		World world;
		GameSignals::onGameOver.Subscribe<&Subscriber::Handle>(&a);
	}
	EXPECT_EQ(GameSignals::onGameOver.SubscriberCount(), 0u);
}
