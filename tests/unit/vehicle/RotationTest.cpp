// SPDX-License-Identifier: MIT
// The traffic wheel spinner and the generic spinner.
#include "vehicle/Rotation.h"

#include "platform/World.h"
#include "traffic/OtherCarMovement.h"
#include "vehicle/Interpolation.h"
#include "vehicle/Rotator.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
	// A car root with OtherCarMovement switched off (it would drive and spin its own wheels)
	// and one wheel with the spinner, under a "Tyre" as the traffic templates have it.
	struct SpinnerCar {
		GameObject *root = nullptr;
		OtherCarMovement *movement = nullptr;
		Rotation *spinner = nullptr;

		explicit SpinnerCar(World &world, float yaw = 0.f)
		{
			World::Batch batch(world);
			root = &world.CreateObject("OtherCar");
			root->transform().localRotation = Transform::FromEuler({0.f, yaw, 0.f});
			movement = &root->AddComponent<OtherCarMovement>();
			movement->SetEnabled(false);
			GameObject &tyre = world.CreateObject("Tyre_FL", &root->transform());
			spinner = &world.CreateObject("Hub", &tyre.transform()).AddComponent<Rotation>();
		}

		// What the renderer does before it draws the wheel.
		void Draw() const { spinner->gameObject().WillBeDrawn(); }
	};
} // namespace

TEST(Rotation, DirectionIsTakenWhenTheWheelIsEnabled)
{
	World world;
	SpinnerCar car(world);
	world.RunFrames(1);
	EXPECT_EQ(car.spinner->direction, 1);
	EXPECT_GE(car.spinner->speed, 200);
	EXPECT_LT(car.spinner->speed, 250);

	// The spawner marks an oncoming car only after it is enabled: this life still spins +1 ...
	car.movement->isInOppositeSide = true;
	world.RunFrames(1);
	EXPECT_EQ(car.spinner->direction, 1);
	// ... and the next spawn, with the mark still set, spins -1.
	car.root->SetActive(false);
	car.root->SetActive(true);
	EXPECT_EQ(car.spinner->direction, -1);
}

TEST(Rotation, SpinsAboutTheCarsRightAxisAtItsSpeed)
{
	// Traffic drives along the road, facing +z or (oncoming) -z.
	for(const float yaw : {0.f, 180.f})
	{
		SCOPED_TRACE(yaw);
		World world;
		SpinnerCar car(world, yaw);
		world.RunFrames(1);
		car.Draw();
		car.spinner->transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
		const int speed = car.spinner->speed;
		for(int frame = 0; frame < 6; ++frame)
		{
			world.RunFrames(1);
			car.Draw();
		}
		Transform &hub = car.spinner->transform();
		EXPECT_NEAR(AngleBetween(hub.localRotation, glm::quat(1.f, 0.f, 0.f, 0.f)), speed * .1f, .05f);
		const glm::vec3 axle = hub.Right();
		EXPECT_NEAR(glm::dot(axle, car.root->transform().Right()), 1.f, 1e-4f)
		    << "the axle stays the car's right axis";
	}
}

TEST(Rotation, TurnsOnlyWhenDrawnByTheFramesSinceItLastTurned)
{
	// The spin is decoration: frames that do not draw the wheel leave it alone, and the next
	// draw makes them up at the frame's rate (less whole turns); a second camera in the same
	// frame turns it no further.
	struct Case {
		int drawEvery, frames; // frames in all, a draw after every drawEvery-th and after the last
		int draws;             // calls at each draw (cameras)
		const char *why;
	};
	const Case cases[] = {
	    {1, 12, 1, "drawn every frame"},
	    {5, 12, 2, "drawn now and then by two cameras"},
	    {200, 200, 1, "out of sight for more than a whole turn"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		World world;
		SpinnerCar car(world);
		world.RunFrames(1);
		car.Draw();
		Transform &hub = car.spinner->transform();
		const glm::quat before = hub.localRotation;
		glm::quat drawn = before;
		for(int frame = 1; frame <= c.frames; ++frame)
		{
			world.RunFrames(1);
			EXPECT_EQ(std::memcmp(&hub.localRotation, &drawn, sizeof drawn), 0) << "turned before a draw";
			if(frame % c.drawEvery == 0 || frame == c.frames)
			{
				for(int i = 0; i < c.draws; ++i)
					car.Draw();
				drawn = hub.localRotation;
			}
		}
		const float degrees = static_cast<float>(car.spinner->speed * c.frames) / 60.f;
		const glm::quat expected = before * Transform::FromEuler(glm::vec3(degrees, 0.f, 0.f));
		EXPECT_LT(AngleBetween(hub.localRotation, expected), 0.05f);
	}
}

TEST(Rotation, OwnGeneratorLeavesTheGameStreamAlone)
{
	World spun, plain;
	SpinnerCar car(spun);
	spun.RunFrames(1);
	plain.RunFrames(1);
	EXPECT_EQ(spun.random.Range(0, 1000000), plain.random.Range(0, 1000000));
}

TEST(Rotator, TurnsAboutItsBackwardAxisAHundredDegreesASecond)
{
	World world;
	Rotator *rotator = nullptr;
	{
		World::Batch batch(world);
		rotator = &world.CreateObject("Fan").AddComponent<Rotator>();
	}
	world.RunFrames(1);
	EXPECT_EQ(rotator->thisTransform.Get(), &rotator->transform());
	const glm::quat before = rotator->transform().Rotation();
	world.RunFrames(30);
	const glm::quat turned = rotator->transform().Rotation() * glm::inverse(before);
	EXPECT_NEAR(AngleBetween(turned, glm::quat(1.f, 0.f, 0.f, 0.f)), 50.f, .05f);
	const glm::vec3 axis = glm::normalize(glm::vec3(turned.x, turned.y, turned.z));
	EXPECT_NEAR(axis.z, -1.f, 1e-4f) << "about -z, its backward axis";
}

TEST(Rotation, EachDrawnFrameTurnsByThatFramesAnglesWhenTheCarOrTheSpeedChanges)
{
	// The spinner keeps the last turn's quaternion; a twin hub turned by the plain Euler turn
	// each frame must come out the same to the bit while the car turns and the speed changes.
	World world;
	SpinnerCar car(world);
	Transform &tyre = *car.spinner->transform().Parent();
	Transform *twin = nullptr;
	{
		World::Batch batch(world);
		twin = &world.CreateObject("Twin", &tyre).transform();
	}
	world.RunFrames(1);
	car.Draw();
	twin->localRotation = car.spinner->transform().localRotation;
	for(int frame = 0; frame < 40; ++frame)
	{
		SCOPED_TRACE(frame);
		if(frame == 10)
			car.root->transform().localRotation = Transform::FromEuler({0.f, 7.f, 0.f});
		if(frame == 20)
			car.spinner->speed += 13;
		if(frame == 30)
			tyre.localRotation = Transform::FromEuler({25.f, 0.f, 0.f});
		const float degrees = static_cast<float>(car.spinner->direction) * world.time.DeltaTime() *
		                      static_cast<float>(car.spinner->speed);
		twin->Rotate(tyre.Right() * degrees, Space::Self);
		world.RunFrames(1);
		car.Draw();
		const glm::quat spun = car.spinner->transform().localRotation;
		EXPECT_EQ(std::memcmp(&spun, &twin->localRotation, sizeof spun), 0);
	}
}
