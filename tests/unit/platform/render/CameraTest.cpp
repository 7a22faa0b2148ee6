// SPDX-License-Identifier: MIT
// The main camera's projections between world, viewport, screen and canvas points, and
// which camera counts as the main one.
#include "platform/render/Camera.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {
	// Compares one axis at a time, so a failure names the component that is off. Callers pass a
	// wider tolerance where rounding is multiplied, as in pixels or in points far from the camera.
	void ExpectNear(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = 1e-3f)
	{
		EXPECT_NEAR(actual.x, expected.x, tolerance);
		EXPECT_NEAR(actual.y, expected.y, tolerance);
		EXPECT_NEAR(actual.z, expected.z, tolerance);
	}

	// Each camera gets an object of its own, without a parent, so its local pose is its world
	// pose. The reference points into the world, which must outlive it. The default tag makes the
	// camera a candidate for Main() by tag; the depth test passes another one to avoid that.
	Camera &AddCamera(World &world, const glm::vec3 &position, const glm::vec3 &euler,
	                  const char *tag = "MainCamera")
	{
		GameObject &object = world.CreateObject("Camera");
		object.tag = tag;
		object.transform().localPosition = position;
		object.transform().SetLocalEulerAngles(euler);
		return object.AddComponent<Camera>();
	}
} // namespace

TEST(Camera, ProjectsWorldPointsIntoTheViewport)
{
	World world;
	Camera &camera = AddCamera(world, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	camera.fieldOfView = 90.f; // the frustum's half-height equals the distance
	// No pixel size is set in this test, so the camera has to start out at 1280 x 720. The aspect
	// of about 1.78 puts the right edge at x = 17.8 for a distance of 10.
	const float aspect = 1280.f / 720.f;
	struct Case {
		glm::vec3 cameraPosition;
		glm::vec3 cameraEuler;
		glm::vec3 world;
		// x and y run from 0 at the bottom-left to 1 at the top-right, and z is the distance along
		// the view axis in world units. For y = -5 at distance 10 the half-height is 10, so y
		// becomes (-5 / 10 + 1) / 2 = .25.
		glm::vec3 viewport;
		const char *why;
	};
	const Case cases[] = {
	    {{0, 0, 0},
	     {0, 0, 0},
	     {0, 0, 10},
	     {.5f, .5f, 10},
	     "straight ahead lands in the middle at its distance"},
	    {{0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {.5f, 1.f, 10}, "on the upper edge of a 90 degree view"},
	    {{0, 0, 0},
	     {0, 0, 0},
	     {10 * aspect, 0, 10},
	     {1.f, .5f, 10},
	     "on the right edge: +x is right on screen"},
	    {{0, 0, 0}, {0, 0, 0}, {-5 * aspect, -5, 10}, {.25f, .25f, 10}, "half way to the bottom-left corner"},
	    {{0, 2, -8}, {0, 0, 0}, {0, 2, 2}, {.5f, .5f, 10}, "the camera's own position counts"},
	    {{0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {.5f, .5f, 10}, "a yaw of 90 degrees looks along +x"},
	    {{0, 0, 0}, {45, 0, 0}, {0, -10, 10}, {.5f, .5f, 10 * std::sqrt(2.f)}, "a positive pitch looks down"},
	    {{0, 0, 0},
	     {0, 0, 0},
	     {0, 0, -10},
	     {.5f, .5f, -10},
	     "a point behind the camera has a negative distance"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		camera.transform().localPosition = c.cameraPosition;
		camera.transform().SetLocalEulerAngles(c.cameraEuler);
		const glm::vec3 viewport = camera.WorldToViewportPoint(c.world);
		ExpectNear(viewport, c.viewport);
		// Going back from the viewport is checked just for points in front of the camera.
		if(c.viewport.z > 0.f)
			ExpectNear(camera.ViewportToWorldPoint(viewport), c.world, 1e-2f);
		const glm::vec3 screen = camera.WorldToScreenPoint(c.world);
		// Built from the viewport point just computed, not the expected one, so the two
		// projections must agree with each other.
		ExpectNear(screen, {viewport.x * 1280.f, viewport.y * 720.f, viewport.z}, 1e-1f);
	}
}

TEST(Camera, UsesTheWindowSizeTheRendererReports)
{
	World world;
	Camera &camera = AddCamera(world, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	camera.SetPixelSize({800, 800});
	EXPECT_FLOAT_EQ(camera.Aspect(), 1.f);
	// The field of view is left at its default, which must be 60 degrees for this to hold: the
	// half angle is 30, and at aspect 1 the half-width equals the half-height, 5.77 at distance
	// 10.
	const glm::vec3 edge = camera.WorldToScreenPoint({std::tan(glm::radians(30.f)) * 10.f, 0.f, 10.f});
	EXPECT_NEAR(edge.x, 800.f, 1e-2f) << "a square window's right edge at the vertical half angle";
	EXPECT_NEAR(edge.y, 400.f, 1e-2f);
	// One zero side rejects the whole pair: the usable height of 600 is not taken over alone.
	camera.SetPixelSize({0, 600});
	EXPECT_EQ(camera.PixelSize(), glm::ivec2(800, 800)) << "a minimised window's size is ignored";
}

TEST(Camera, CastsRaysThroughScreenPoints)
{
	World world;
	// Moved, pitched and yawed, so that an error in applying the pose cannot hide as it would at
	// the origin.
	Camera &camera = AddCamera(world, {1.f, 3.f, -5.f}, {10.f, 20.f, 0.f});
	const glm::vec3 targets[] = {{1.f, 0.f, 20.f}, {-4.f, 1.f, 12.f}, {8.f, -2.f, 30.f}};
	for(const glm::vec3 &target : targets)
	{
		const glm::vec3 screen = camera.WorldToScreenPoint(target);
		const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
		EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
		// The ray passes through the point it was cast at.
		const float along = glm::dot(target - ray.origin, ray.direction);
		// With a unit direction the dot product is the distance along the ray to the spot nearest
		// the target, so this point equals the target just when the ray really passes through it.
		ExpectNear(ray.GetPoint(along), target, 1e-2f);
		// Away from the middle of the view the near plane is further off than nearClipPlane, by
		// one over the cosine of the angle, hence the wide tolerance.
		EXPECT_NEAR(glm::distance(ray.origin, camera.transform().Position()), camera.nearClipPlane, .2f)
		    << "it starts on the near plane";
	}
	const Ray middle = camera.ViewportPointToRay({.5f, .5f});
	ExpectNear(middle.direction, camera.transform().Forward());
}

TEST(Camera, MapsCanvasPointsToScreenPoints)
{
	World world;
	Camera &camera = AddCamera(world, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
	struct Case {
		glm::ivec2 window;
		glm::vec2 canvas;
		glm::vec2 screen;
		const char *why;
	};
	// In each case but the one at the origin and the doubled corner, the canvas middle (640, 360)
	// must land in the window's middle: 1920 / 2 = 960 for the wide window.
	const Case cases[] = {
	    {{1280, 720}, {640, 360}, {640, 360}, "at 16:9 canvas units are pixels"},
	    {{1280, 720}, {0, 0}, {0, 0}, "both start at the bottom-left"},
	    {{2560, 1440}, {1280, 720}, {2560, 1440}, "twice the size"},
	    {{1920, 720}, {640, 360}, {960, 360}, "a wider window keeps the layout centred"},
	};
	for(const Case &c : cases)
	{
		SCOPED_TRACE(c.why);
		camera.SetPixelSize(c.window);
		const glm::vec2 screen = camera.CanvasToScreenPoint(c.canvas);
		EXPECT_NEAR(screen.x, c.screen.x, 1e-3f);
		EXPECT_NEAR(screen.y, c.screen.y, 1e-3f);
	}
}

TEST(Camera, MainIsTheTaggedCameraElseTheLowestDepth)
{
	World world;
	// Main() takes no world, so this also needs the cameras of earlier tests to have gone with
	// their worlds.
	EXPECT_EQ(Camera::Main(), nullptr) << "no camera at all";
	Camera &overlay = AddCamera(world, {}, {}, "Untagged");
	overlay.depth = 5.f;
	Camera &low = AddCamera(world, {}, {}, "Untagged");
	low.depth = -1.f;
	EXPECT_EQ(Camera::Main(), &low) << "without a tagged camera, the lowest depth";
	Camera &tagged = AddCamera(world, {}, {});
	// Between the other two depths, so neither a lowest nor a highest depth rule could pick this
	// camera.
	tagged.depth = 3.f;
	EXPECT_EQ(Camera::Main(), &tagged) << "the camera tagged MainCamera wins whatever its depth";
	tagged.gameObject().SetActive(false);
	EXPECT_EQ(Camera::Main(), &low) << "a camera switched off is no candidate";
	// Switches off the component, where the step before switched off the whole object; both must
	// drop a camera from the choice.
	low.SetEnabled(false);
	EXPECT_EQ(Camera::Main(), &overlay);
}
