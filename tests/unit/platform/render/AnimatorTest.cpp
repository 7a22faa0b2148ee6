// SPDX-License-Identifier: MIT
// Triggers and bools start clips, clips offset the pose for drawing, and game time drives them.
#include "platform/render/Animator.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/SceneFrame.h"

#include <gtest/gtest.h>

namespace {
	class AnimatorWorld : public ::testing::Test {
	protected:
		void SetUp() override
		{
			GameObject &object = world.CreateObject("Main Camera");
			animator = &object.AddComponent<Animator>();
			// A jolt: up 0.2 m at 0.1 s, back at 0.2 s.
			animator->clips.push_back({"Vibrate",
			                           {{0.f, {}, {}, glm::vec3(1.f)},
			                            {.1f, {0.f, .2f, 0.f}, {0.f, 0.f, 4.f}, glm::vec3(1.f)},
			                            {.2f, {}, {}, glm::vec3(1.f)}},
			                           false});
			// Grows the scale from 1 to 2 over half a second. Its last flag is false, as for
			// Vibrate, yet it repeats while its bool is held.
			animator->clips.push_back(
			    {"Flash", {{0.f, {}, {}, glm::vec3(1.f)}, {.5f, {}, {}, glm::vec3(2.f)}}, false});
			// The last flag separates the two kinds: false for a name fired with SetTrigger, true
			// for one held with SetBool.
			animator->transitions.push_back({"isCameraVibrate", "Vibrate", false});
			animator->transitions.push_back({"isFlashing", "Flash", true});
		}
		World world;
		Animator *animator = nullptr;
	};
} // namespace

TEST_F(AnimatorWorld, ATriggerPlaysItsClipOnceAndIsConsumed)
{
	animator->SetTrigger("isCameraVibrate");
	EXPECT_TRUE(animator->IsTriggerSet("isCameraVibrate"));
	world.RunFrames(1);
	EXPECT_FALSE(animator->IsTriggerSet("isCameraVibrate")) << "starting the clip consumes the trigger";
	EXPECT_EQ(animator->CurrentClip(), "Vibrate");
	// Six frames in all at 60 a second are 0.1 s, the key where the jolt peaks at 0.2.
	world.RunFrames(5); // 0.1 s into the clip
	EXPECT_NEAR(animator->Pose().position.y, .2f, .01f);
	// 16 frames are about 0.27 s, past the clip's end at 0.2 s.
	world.RunFrames(10);
	EXPECT_FALSE(animator->IsPlaying()) << "a clip that does not loop ends by itself";
	EXPECT_EQ(animator->PoseOffset(), glm::mat4(1.f)) << "and leaves no offset";
	EXPECT_EQ(animator->TriggerCount("isCameraVibrate"), 1);
}

TEST_F(AnimatorWorld, ATriggerWithoutATransitionWaitsUntilReset)
{
	animator->SetTrigger("isUnknown");
	world.RunFrames(10);
	EXPECT_TRUE(animator->IsTriggerSet("isUnknown"));
	EXPECT_FALSE(animator->IsPlaying());
	animator->ResetTrigger("isUnknown");
	EXPECT_FALSE(animator->IsTriggerSet("isUnknown"));
	EXPECT_EQ(animator->TriggerCount("isUnknown"), 1) << "the count remembers it was fired";
	EXPECT_EQ(animator->TriggerCount("isCameraVibrate"), 0);
}

TEST_F(AnimatorWorld, ABoolHoldsItsClipLoopingWhileTrue)
{
	animator->SetBool("isFlashing", true);
	EXPECT_TRUE(animator->GetBool("isFlashing"));
	world.RunFrames(90); // 1.5 s: three times through a 0.5 s clip
	EXPECT_EQ(animator->CurrentClip(), "Flash") << "held past its length";
	// A clip stuck on its last key would show a scale of 2, so a smaller one means it has started
	// again.
	EXPECT_LT(animator->Pose().scale.x, 2.f);
	animator->SetBool("isFlashing", false);
	world.RunFrames(1);
	EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(AnimatorWorld, StandsStillWhileTheGameIsPaused)
{
	animator->SetTrigger("isCameraVibrate");
	world.RunFrames(3);
	const float time = animator->ClipTime();
	world.time.timeScale = 0.f;
	// A full second of frames, five times the clip's length, would have ended it if time still
	// ran.
	world.RunFrames(60);
	EXPECT_EQ(animator->ClipTime(), time);
	EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(AnimatorWorld, OffsetsThePoseItsObjectAndChildrenAreDrawnWith)
{
	Transform &camera = animator->transform();
	camera.localPosition = {0.f, 5.f, 0.f};
	GameObject &child = world.CreateObject("Child", &camera);
	// The child has no height of its own, so it rests at 5 and is drawn at 5.2 when the jolt peaks
	// after six frames.
	child.transform().localPosition = {0.f, 0.f, 1.f};
	animator->SetTrigger("isCameraVibrate");
	world.RunFrames(6);
	SceneFrame frame;
	SceneCollector collector;
	GameObject &viewer = world.CreateObject("Viewer");
	collector.Collect(viewer.AddComponent<Camera>(), frame); // notes which animators play
	// The fourth column of a glm matrix holds the translation, which is the drawn position.
	const glm::vec3 drawn(collector.RenderMatrix(child.transform())[3]);
	EXPECT_NEAR(drawn.y, 5.2f, .01f) << "the child moves with its animated parent";
	EXPECT_EQ(camera.localPosition, glm::vec3(0.f, 5.f, 0.f)) << "the game's own placement is untouched";
}

TEST_F(AnimatorWorld, RefusesToPlayAClipItDoesNotHave)
{
	Log::SetEcho(false);
	// Removes earlier lines, so the message found below must come from this Play call.
	Log::ClearHistory();
	animator->Play("Missing");
	// Turned back on before the checks, as this fixture has no TearDown to do it.
	Log::SetEcho(true);
	EXPECT_FALSE(animator->IsPlaying());
	EXPECT_TRUE(Log::Contains("no clip named 'Missing'"));
}
