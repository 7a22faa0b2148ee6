// SPDX-License-Identifier: MIT
// The services a World's parts publish for each other: found by type and by face, withdrawn
// only by the one published, and gone with the World.
#include "platform/World.h"

#include <gtest/gtest.h>

namespace {
	// A face a part offers to code that may not name the part's class.
	class Horn {
	public:
		virtual int Loudness() const = 0;

	protected:
		~Horn() = default;
	};

	class Switchboard : public Component, public Horn {
	public:
		int loudness = 1;
		int Loudness() const override { return loudness; }

	protected:
		void Awake() override
		{
			world().Publish<Switchboard>(*this);
			world().Publish<Horn>(*this);
		}
		void OnDestroy() override
		{
			world().Withdraw<Switchboard>(*this);
			world().Withdraw<Horn>(*this);
		}
	};
} // namespace

TEST(ServiceTest, APartIsFoundByItsClassAndItsFaceWhileItLives)
{
	World world;
	EXPECT_EQ(world.Service<Switchboard>(), nullptr) << "nothing published yet";
	EXPECT_EQ(World::CurrentService<Horn>(), nullptr);
	Switchboard &board = world.CreateObject("Sound").AddComponent<Switchboard>();
	board.loudness = 7;
	EXPECT_EQ(world.Service<Switchboard>(), &board);
	ASSERT_NE(World::CurrentService<Horn>(), nullptr);
	EXPECT_EQ(World::CurrentService<Horn>()->Loudness(), 7) << "the face points into the same part";

	world.Destroy(board.gameObject());
	world.RunFrames(1);
	EXPECT_EQ(world.Service<Switchboard>(), nullptr);
	EXPECT_EQ(world.Service<Horn>(), nullptr);
}

TEST(ServiceTest, AnOlderPartGoingLeavesTheNewerOnePublished)
{
	World world;
	Switchboard &older = world.CreateObject("Old").AddComponent<Switchboard>();
	Switchboard &newer = world.CreateObject("New").AddComponent<Switchboard>();
	EXPECT_EQ(world.Service<Switchboard>(), &newer) << "the last one woken is published";
	world.Destroy(older.gameObject());
	world.RunFrames(1);
	EXPECT_EQ(world.Service<Switchboard>(), &newer);
	EXPECT_EQ(world.Service<Horn>(), &newer);
}

TEST(ServiceTest, ANewWorldStartsWithNone)
{
	{
		World world;
		world.CreateObject("Sound").AddComponent<Switchboard>();
		ASSERT_NE(world.Service<Switchboard>(), nullptr);
	}
	EXPECT_EQ(World::CurrentService<Switchboard>(), nullptr) << "no World: no service";
	World next;
	EXPECT_EQ(next.Service<Switchboard>(), nullptr);
	EXPECT_EQ(next.Service<Horn>(), nullptr);
}
