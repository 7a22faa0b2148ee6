// SPDX-License-Identifier: MIT
// World placements read through a chain of parents: the kept copy of a composed placement
// must follow every write to a local field anywhere up the chain, and give exactly the bits
// that composing from scratch gives.
#include "platform/Transform.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
	// The placement composed from the local fields alone, as the uncached reads compose it.
	glm::quat ComposedRotation(const Transform &t)
	{
		return t.Parent() ? ComposedRotation(*t.Parent()) * t.localRotation : t.localRotation;
	}
	glm::vec3 ComposedScale(const Transform &t)
	{
		return t.Parent() ? ComposedScale(*t.Parent()) * t.localScale : t.localScale;
	}
	glm::vec3 ComposedPoint(const Transform &t, const glm::vec3 &p)
	{
		const glm::vec3 inParent = t.localPosition + t.localRotation * (t.localScale * p);
		return t.Parent() ? ComposedPoint(*t.Parent(), inParent) : inParent;
	}
	template <typename T> bool SameBits(const T &a, const T &b)
	{
		return std::memcmp(&a, &b, sizeof(T)) == 0;
	}

	struct Chain {
		World world;
		GameObject &root = world.CreateObject("root");
		GameObject &middle = world.CreateObject("middle", &root.transform());
		GameObject &leaf = world.CreateObject("leaf", &middle.transform());
		GameObject &other = world.CreateObject("other");

		Chain()
		{
			root.transform().localPosition = {1.f, 2.f, 3.f};
			root.transform().localRotation = Transform::FromEuler({10.f, 20.f, 30.f});
			middle.transform().localPosition = {0.5f, -1.f, 4.f};
			middle.transform().localRotation = Transform::FromEuler({0.f, 45.f, 0.f});
			middle.transform().localScale = {1.f, 2.f, 1.f};
			leaf.transform().localPosition = {0.f, 0.f, 2.5f};
			leaf.transform().localRotation = Transform::FromEuler({5.f, 0.f, 0.f});
			other.transform().localPosition = {-7.f, 0.f, 0.f};
		}
	};

	// With isTogether the position and rotation are first read together, so that that read
	// has to find the writes before it.
	void ExpectComposed(const Transform &t, bool isTogether = false)
	{
		if(isTogether)
		{
			const Transform::Placement placement = t.WorldPlacement();
			EXPECT_TRUE(SameBits(placement.position, ComposedPoint(*t.Parent(), t.localPosition)));
			EXPECT_TRUE(SameBits(placement.rotation, ComposedRotation(t)));
		}
		EXPECT_TRUE(SameBits(t.Rotation(), ComposedRotation(t)));
		EXPECT_TRUE(SameBits(t.LossyScale(), ComposedScale(t)));
		EXPECT_TRUE(SameBits(t.Position(), ComposedPoint(*t.Parent(), t.localPosition)));
		EXPECT_TRUE(SameBits(t.Forward(), ComposedRotation(t) * glm::vec3(0.f, 0.f, 1.f)));
	}
} // namespace

TEST(TransformCache, ReadsFollowEveryWriteUpTheChain)
{
	struct Case {
		const char *why;
		std::function<void(Chain &)> write;
	};
	const Case cases[] = {
	    {"the leaf's own position", [](Chain &c) { c.leaf.transform().localPosition.x = 3.f; }},
	    {"the leaf's own rotation", [](Chain &c) { c.leaf.transform().localRotation.y = 0.1f; }},
	    {"the middle's scale", [](Chain &c) { c.middle.transform().localScale.z = -2.f; }},
	    {"the root's position", [](Chain &c) { c.root.transform().localPosition.y += 1.f; }},
	    {"the root's rotation", [](Chain &c) { c.root.transform().Rotate(glm::vec3(0.f, 90.f, 0.f)); }},
	    {"the root's scale, to zero", [](Chain &c) { c.root.transform().localScale = glm::vec3(0.f); }},
	    {"a sign of zero only",
	     [](Chain &c) {
		     c.leaf.transform().localPosition = {-0.f, 0.f, 2.5f};
	     }},
	    {"a new parent keeping the world placement",
	     [](Chain &c) { c.middle.transform().SetParent(&c.other.transform()); }},
	    {"a new parent keeping the local placement",
	     [](Chain &c) { c.middle.transform().SetParent(&c.other.transform(), false); }},
	    {"a parent of the old parent",
	     [](Chain &c) { c.root.transform().SetParent(&c.other.transform(), false); }},
	};
	// Each write, with the reads made freely and with the reads before and after it made in
	// read-only stretches of their own (a stretch must not carry what it found into the next).
	for(const bool inStretches : {false, true})
		for(const bool isTogether : {false, true})
			for(const Case &c : cases)
			{
				SCOPED_TRACE(std::string(c.why) + (inStretches ? ", read in stretches" : "") +
				             (isTogether ? ", position and rotation read together" : ""));
				Chain chain;
				const Transform &leaf = chain.leaf.transform();
				uint64_t stamp = 0;
				{
					std::optional<Transform::ReadOnlyStretch> before;
					if(inStretches)
						before.emplace();
					ExpectComposed(leaf); // the first reads fill the cache
					stamp = leaf.PlacementStamp();
					EXPECT_EQ(leaf.PlacementStamp(), stamp) << "nothing was written between these two reads";
				}
				c.write(chain);
				std::optional<Transform::ReadOnlyStretch> after;
				if(inStretches)
					after.emplace();
				ExpectComposed(leaf, isTogether);
				ExpectComposed(chain.middle.transform(), isTogether);
				EXPECT_NE(leaf.PlacementStamp(), stamp);
			}
}

TEST(TransformCache, AStretchInsideAnotherLeavesTheOuterOneInForce)
{
	Chain chain;
	const Transform &leaf = chain.leaf.transform();
	const Transform::ReadOnlyStretch outer;
	const uint64_t stamp = leaf.PlacementStamp();
	{
		const Transform::ReadOnlyStretch inner;
		EXPECT_EQ(leaf.PlacementStamp(), stamp);
	}
	// Writing inside a stretch breaks its promise; done here only to show that the outer
	// stretch still answers from what it found.
	chain.root.transform().localPosition.x += 1.f;
	EXPECT_EQ(leaf.PlacementStamp(), stamp);
}

TEST(TransformCache, TurningByAQuaternionMatchesTurningByItsEulerAngles)
{
	const glm::vec3 degrees{12.f, -33.f, 71.f};
	for(const Space space : {Space::Self, Space::World})
	{
		Chain byEuler, byQuaternion;
		byEuler.leaf.transform().Rotate(degrees, space);
		byQuaternion.leaf.transform().Rotate(Transform::FromEuler(degrees), space);
		EXPECT_TRUE(
		    SameBits(byEuler.leaf.transform().localRotation, byQuaternion.leaf.transform().localRotation));
	}
}

TEST(TransformCache, AWorldTurnOfSeveralChildrenMatchesTurningEachInWorldAxes)
{
	// Two children of the chain's middle (under a turned and stretched root) and one of
	// another parent, turned twice so that the second turn starts from the first one's bits.
	const glm::quat delta = Transform::FromEuler({-17.f, 3.f, 48.f});
	Chain byRotate, byTurn;
	std::vector<Transform *> rotated, turned;
	for(Chain *chain : {&byRotate, &byTurn})
	{
		GameObject &second = chain->world.CreateObject("second", &chain->middle.transform());
		second.transform().localRotation = Transform::FromEuler({0.f, 0.f, 90.f});
		(chain == &byRotate ? rotated : turned) = {&chain->leaf.transform(), &second.transform(),
		                                           &chain->other.transform()};
	}
	for(int round = 0; round < 2; ++round)
	{
		for(Transform *t : rotated)
			t->Rotate(delta, Space::World);
		const Transform::WorldTurn turn(byTurn.middle.transform(), delta);
		for(Transform *t : turned)
			turn.Apply(*t);
		for(size_t i = 0; i < rotated.size(); ++i)
		{
			SCOPED_TRACE(i);
			EXPECT_TRUE(SameBits(rotated[i]->localRotation, turned[i]->localRotation));
		}
	}
}

TEST(TransformCache, AKeptPointFollowsEveryLevelOfItsChain)
{
	// One kept point carried through writes at each level of a three-level chain (the third
	// composed as TransformPoint does), new points, a new parent and a root of its own; each
	// step must give the bits of composing from scratch.
	struct Case {
		const char *why;
		std::function<void(Chain &, glm::vec3 &point)> write;
	};
	const Case cases[] = {
	    {"nothing", [](Chain &, glm::vec3 &) {}},
	    {"the leaf's position", [](Chain &c, glm::vec3 &) { c.leaf.transform().localPosition.z += 0.25f; }},
	    {"the leaf's rotation",
	     [](Chain &c, glm::vec3 &) { c.leaf.transform().Rotate(glm::vec3(0.f, 7.f, 0.f)); }},
	    {"the leaf's scale", [](Chain &c, glm::vec3 &) { c.leaf.transform().localScale.x = 3.f; }},
	    {"the middle's position", [](Chain &c, glm::vec3 &) { c.middle.transform().localPosition.x -= 2.f; }},
	    {"the middle's rotation",
	     [](Chain &c, glm::vec3 &) { c.middle.transform().Rotate(glm::vec3(4.f, 0.f, 0.f)); }},
	    {"the middle's scale", [](Chain &c, glm::vec3 &) { c.middle.transform().localScale.y = 0.5f; }},
	    {"the root's rotation",
	     [](Chain &c, glm::vec3 &) { c.root.transform().Rotate(glm::vec3(0.f, 0.f, 9.f)); }},
	    {"the point", [](Chain &, glm::vec3 &point) { point.y = -1.5f; }},
	    // The root is the level above the two kept ones: neither turned nor scaled, it only moves
	    // the point; otherwise it is composed in full.
	    {"the root made still",
	     [](Chain &c, glm::vec3 &) {
		     c.root.transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
		     c.root.transform().localScale = glm::vec3(1.f);
	     }},
	    {"the still root moved", [](Chain &c, glm::vec3 &) { c.root.transform().localPosition.x -= 4.f; }},
	    {"the still root stretched", [](Chain &c, glm::vec3 &) { c.root.transform().localScale.z = 2.f; }},
	    {"the root still again", [](Chain &c, glm::vec3 &) { c.root.transform().localScale.z = 1.f; }},
	    {"the still root turned",
	     [](Chain &c, glm::vec3 &) { c.root.transform().localRotation = glm::quat(0.f, 0.f, 1.f, 0.f); }},
	    {"an endless point", [](Chain &, glm::vec3 &point) { point.x = INFINITY; }},
	    {"a finite point again", [](Chain &, glm::vec3 &point) { point.x = 0.3f; }},
	    {"a new parent",
	     [](Chain &c, glm::vec3 &) { c.leaf.transform().SetParent(&c.other.transform(), false); }},
	    {"no parent", [](Chain &c, glm::vec3 &) { c.leaf.transform().SetParent(nullptr, false); }},
	    {"the root of its own turned",
	     [](Chain &c, glm::vec3 &) { c.leaf.transform().Rotate(glm::vec3(1.f)); }},
	};
	Chain chain;
	glm::vec3 point{0.3f, 0.7f, -1.1f};
	Transform::KeptPoint kept;
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		c.write(chain, point);
		const Transform &leaf = chain.leaf.transform();
		const glm::vec3 composed = ComposedPoint(leaf, point);
		EXPECT_TRUE(SameBits(kept.Of(leaf, point), composed));
		EXPECT_TRUE(SameBits(kept.Of(leaf, point), composed)) << "asked again unchanged";
		EXPECT_TRUE(SameBits(leaf.TransformPoint(point), composed));
	}
}

TEST(TransformCache, StampsStayUniqueAcrossThreadsAndPastABlockOfThem)
{
	// Each thread draws stamps from blocks of its own: one thread's run past the end of its
	// first block must not meet the block another thread took in between, and none is 0.
	const auto composeTimes = [](Chain &chain, int count, std::vector<uint64_t> &stamps) {
		for(int i = 0; i < count; ++i)
		{
			chain.root.transform().localPosition.x = static_cast<float>(stamps.size());
			// The root composes first, then the middle below it: two stamps each time.
			stamps.push_back(chain.root.transform().PlacementStamp());
			stamps.push_back(chain.middle.transform().PlacementStamp());
		}
	};
	std::vector<uint64_t> first, second;
	std::promise<void> firstStarted, secondDone;
	std::thread one([&] {
		Chain chain;
		composeTimes(chain, 1, first);
		firstStarted.set_value();
		secondDone.get_future().wait();
		composeTimes(chain, 70000, first);
	});
	firstStarted.get_future().wait();
	std::thread two([&] {
		Chain chain;
		composeTimes(chain, 3, second);
	});
	two.join();
	secondDone.set_value();
	one.join();
	std::vector<uint64_t> all = first;
	all.insert(all.end(), second.begin(), second.end());
	std::sort(all.begin(), all.end());
	EXPECT_NE(all.front(), 0u);
	EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a stamp was given twice";
}
