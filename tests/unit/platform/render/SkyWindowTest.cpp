// SPDX-License-Identifier: MIT
// The rectangle the sky is drawn in: every pixel above the horizon that no occluder covers
// must lie inside it, checked against rays cast through every pixel; and it must leave out
// what a street's walls hide.
#include "platform/render/SkyWindow.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneFrame.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
	constexpr glm::ivec2 PICTURE{320, 180};

	class SkyWindowTest : public ::testing::Test {
	protected:
		void SetUp() override
		{
			world.CreateObject("Settings").AddComponent<RenderSettings>();
			GameObject &object = world.CreateObject("Main Camera");
			object.tag = "MainCamera";
			camera = &object.AddComponent<Camera>();
			camera->SetPixelSize(PICTURE);
		}

		void Place(const glm::vec3 &position, const glm::vec3 &eulerAngles)
		{
			camera->transform().localPosition = position;
			camera->transform().localRotation = Transform::FromEuler(eulerAngles);
		}

		// A renderer of the quads as occluders (and their triangles).
		MeshRenderer &AddWalls(const std::vector<std::array<glm::vec3, 4>> &quads, bool isOccluding = true)
		{
			MeshBuilder builder;
			for(const auto &q : quads)
				if(isOccluding)
					builder.OccludingQuad(q[0], q[1], q[2], q[3], glm::vec4(1.f));
				else
					builder.Quad(q[0], q[1], q[2], q[3], glm::vec4(1.f));
			MeshRenderer &renderer = world.CreateObject("Walls").AddComponent<MeshRenderer>();
			renderer.mesh = builder.BuildShared();
			return renderer;
		}

		// A street along +z between two walls at least `height` tall, from behind the camera to
		// far ahead, of buildings whose fronts step in and out (a building standing out shows
		// its near end, as the city's do), with a cross street (a gap between blocks) on the left.
		void AddStreet(float height)
		{
			std::vector<std::array<glm::vec3, 4>> quads;
			// Counter-clockwise seen from the side `front` points to, in the runtime's left-handed axes.
			const auto add = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec3 &front) {
				if(glm::dot(glm::cross(b - a, c - a), front) > 0.f)
					std::swap(b, d);
				quads.push_back({a, b, c, d});
			};
			for(const float side : {-1.f, 1.f})
			{
				float z = -40.f, lastX = 0.f;
				for(int building = 0; z < 400.f; ++building)
				{
					const float x = side * (12.f + static_cast<float>(building % 3) * 2.f);
					const float top = height + static_cast<float>(building % 4) * 6.f;
					const float next = z + 20.f + static_cast<float>(building % 2) * 7.f;
					if(side < 0.f && building == 4)
					{
						z = next; // the cross street
						lastX = 0.f;
						continue;
					}
					add({x, 0.f, z}, {x, 0.f, next}, {x, top, next}, {x, top, z}, {-side, 0.f, 0.f});
					// Its near end where it stands out from the one before (or after the cross street).
					const float from = lastX == 0.f ? side * 30.f : lastX;
					if(std::abs(from) > std::abs(x))
						add({x, 0.f, z}, {from, 0.f, z}, {from, top, z}, {x, top, z}, {0.f, 0.f, -1.f});
					z = next;
					lastX = x;
				}
			}
			AddWalls(quads);
		}

		SceneFrame Collect()
		{
			SceneFrame frame;
			collector.Collect(*camera, frame);
			return frame;
		}

		// How far along the ray it meets the occluder's front, if it does. In the runtime's
		// left-handed axes the corners run counter-clockwise seen from the front, so the
		// right-handed cross product of two sides points out of its back.
		static std::optional<float> Hit(const Ray &ray, const std::array<glm::vec3, 4> &q)
		{
			const glm::vec3 back = glm::cross(q[1] - q[0], q[2] - q[0]);
			const float towards = glm::dot(back, ray.direction);
			if(towards <= 0.f) // seen from behind, or edge on
				return std::nullopt;
			const float t = glm::dot(back, q[0] - ray.origin) / towards;
			if(t <= 0.f)
				return std::nullopt;
			const glm::vec3 p = ray.origin + ray.direction * t;
			for(size_t i = 0; i < 4; ++i)
				if(glm::dot(glm::cross(q[(i + 1) % 4] - q[i], p - q[i]), back) < 0.f)
					return std::nullopt;
			return t;
		}

		// The pixels whose centres see the sky (a ray above the horizon that meets no occluder
		// within the far plane), outside the window, and how many see it at all.
		std::pair<int, int> SkyPixelsOutside(const SceneFrame &frame, const PixelRect &window) const
		{
			int outside = 0, sky = 0;
			for(int y = 0; y < PICTURE.y; ++y)
				for(int x = 0; x < PICTURE.x; ++x)
				{
					const Ray ray = camera->ScreenPointToRay({x + .5f, y + .5f});
					if(ray.direction.y <= 0.f)
						continue;
					bool isHidden = false;
					for(const auto &q : frame.occluders)
						if(const std::optional<float> t = Hit(ray, q);
						   t &&
						   *t * glm::dot(ray.direction, camera->transform().Forward()) < camera->farClipPlane)
							isHidden = true;
					if(isHidden)
						continue;
					++sky;
					if(x < window.min.x || x >= window.max.x || y < window.min.y || y >= window.max.y)
						++outside;
				}
			return {outside, sky};
		}

		World world;
		Camera *camera = nullptr;
		SceneCollector collector;
		SkyWindow skyWindow;
	};
} // namespace

TEST_F(SkyWindowTest, OpenSkyIsTheWholeWidthAboveTheHorizon)
{
	Place({0.f, 2.f, 0.f}, {0.f, 0.f, 0.f});
	const SceneFrame frame = Collect();
	const PixelRect window = skyWindow.Find(frame, PICTURE);
	EXPECT_EQ(window.min.x, 0);
	EXPECT_EQ(window.max.x, PICTURE.x);
	EXPECT_EQ(window.max.y, PICTURE.y);
	// Level: the horizon across the middle, a pixel or two to spare below it.
	EXPECT_GE(window.min.y, PICTURE.y / 2 - 3);
	EXPECT_LE(window.min.y, PICTURE.y / 2);
	EXPECT_EQ(SkyPixelsOutside(frame, window).first, 0);

	// Looking down far enough, no sky is in view at all.
	Place({0.f, 2.f, 0.f}, {60.f, 0.f, 0.f});
	EXPECT_TRUE(skyWindow.Find(Collect(), PICTURE).IsEmpty());
}

TEST_F(SkyWindowTest, AStreetsWallsLeaveTheSkyOnlyTheGapBetweenThem)
{
	AddStreet(40.f);
	// Along the street, turned, pitched up and down, rolled, off to a side, low and high.
	const struct {
		glm::vec3 position, angles;
	} poses[] = {
	    {{0.f, 1.6f, 0.f}, {0.f, 0.f, 0.f}},    {{0.f, 1.6f, 0.f}, {-8.f, 0.f, 0.f}},
	    {{3.f, 3.f, 10.f}, {5.f, 12.f, 0.f}},   {{-4.f, 6.f, 30.f}, {-25.f, -20.f, 10.f}},
	    {{0.f, 1.6f, 60.f}, {0.f, 0.f, -30.f}}, {{2.f, 12.f, 0.f}, {-60.f, 0.f, 0.f}},
	    {{-8.f, 2.f, 45.f}, {0.f, -70.f, 0.f}},
	};
	int cut = 0;
	for(const auto &pose : poses)
	{
		Place(pose.position, pose.angles);
		const SceneFrame frame = Collect();
		ASSERT_FALSE(frame.occluders.empty());
		const PixelRect window = skyWindow.Find(frame, PICTURE);
		const auto [outside, sky] = SkyPixelsOutside(frame, window);
		EXPECT_EQ(outside, 0) << "pose at " << pose.position.z << ": of " << sky << " sky pixels";
		if(window.Area() < static_cast<int64_t>(PICTURE.x) * PICTURE.y / 4)
			++cut;
	}
	EXPECT_GE(cut, 4) << "most views along the street have the sky cut to the gap";

	// Straight along it the gap is a narrow band in the middle.
	Place({0.f, 1.6f, 0.f}, {0.f, 0.f, 0.f});
	const PixelRect window = skyWindow.Find(Collect(), PICTURE);
	EXPECT_GT(window.min.x, PICTURE.x / 4);
	EXPECT_LT(window.max.x, PICTURE.x * 3 / 4);
}

TEST_F(SkyWindowTest, OnlyOccludersFacingTheCameraAndInFrontOfTheFarPlaneCount)
{
	Place({0.f, 1.6f, 0.f}, {0.f, 0.f, 0.f});
	// Counter-clockwise seen from the camera, which looks along +z.
	const std::array<glm::vec3, 4> facing = {glm::vec3{-500.f, -10.f, 50.f}, glm::vec3{500.f, -10.f, 50.f},
	                                         glm::vec3{500.f, 500.f, 50.f}, glm::vec3{-500.f, 500.f, 50.f}};
	const std::array<glm::vec3, 4> away = {facing[3], facing[2], facing[1], facing[0]};
	// A ceiling 300 m up, facing down, over the whole view: the far plane (1000 m) clips off
	// what it has there, and the sky shows between the horizon and it.
	const std::array<glm::vec3, 4> beyond = {glm::vec3{-5000.f, 300.f, 0.f},
	                                         glm::vec3{-5000.f, 300.f, 5000.f},
	                                         glm::vec3{5000.f, 300.f, 5000.f}, glm::vec3{5000.f, 300.f, 0.f}};
	const struct {
		std::array<glm::vec3, 4> quad;
		bool isOccluding;
		bool isCut;
	} cases[] = {
	    {facing, true, true},   // a wall across the whole view hides all the sky
	    {away, true, false},    // seen from behind it is culled
	    {beyond, true, false},  // what lies past the far plane is clipped away
	    {facing, false, false}, // plain triangles, not marked: the sky is drawn whole
	};
	for(const auto &c : cases)
	{
		MeshRenderer &walls = AddWalls({c.quad}, c.isOccluding);
		const SceneFrame frame = Collect();
		const PixelRect window = skyWindow.Find(frame, PICTURE);
		EXPECT_EQ(window.IsEmpty(), c.isCut)
		    << "quad at z " << c.quad[0].z << ", occluding " << c.isOccluding;
		EXPECT_EQ(SkyPixelsOutside(frame, window).first, 0);
		walls.SetEnabled(false);
	}

	// A transparent mesh hides nothing.
	MeshRenderer &glass = AddWalls({facing});
	glass.material.isTransparent = true;
	EXPECT_TRUE(Collect().occluders.empty());
	EXPECT_FALSE(skyWindow.Find(Collect(), PICTURE).IsEmpty());
}
