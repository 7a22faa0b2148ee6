// SPDX-License-Identifier: MIT
// The garage as the player sees it: the showroom's car behind the garage's panels, in the colour
// the player picked.
#include "RenderFixture.h"

#include "garage/CarIndividual.h"
#include "platform/GameObject.h"
#include "scenes/MenuLevel.h"
#include "screens/CarSelectionView.h"
#include "screens/UIManager.h"

namespace {
	// The middle of the screen, between the garage's side panels, where the turntable car stands.
	constexpr glm::ivec2 CAR_AREA_MIN{420, 180};
	constexpr glm::ivec2 CAR_AREA_MAX{860, 480};
	constexpr int ENOUGH_PIXELS = 1500; // a car's body side covers far more
	// Below the right-hand panel's top: the showroom's back wall and floor in the garage, the
	// backdrop on home.
	constexpr glm::ivec2 FLOOR_AREA_MIN{960, 170};
	constexpr glm::ivec2 FLOOR_AREA_MAX{1270, 240};
	constexpr float SAME_COLOUR = .02f;

	// Colours are x, y, z: red, green, blue.
	bool IsStrongBlue(const glm::vec3 &c)
	{
		return c.z > c.x + .3f && c.z > c.y + .1f;
	}
	bool IsStrongGreen(const glm::vec3 &c)
	{
		return c.y > c.z + .3f && c.y > c.x + .05f;
	}

	class GarageRender : public RenderTest {
	protected:
		void OpenGarage()
		{
			world->RegisterLevel(0, "Menu", BuildMenuLevel);
			world->LoadLevelNow(0);
			world->RunFrames(2);
			ui = UIManager::Instance();
			ASSERT_NE(ui, nullptr);
			RenderFrame();
			homeBefore = MeanColor(FLOOR_AREA_MIN, FLOOR_AREA_MAX);
			ui->panelHome->SetActive(false);
			ui->carSelectionObject->SetActive(true);
			world->RunFrames(2);
			view = ui->carSelectionObject->GetComponent<CarSelectionView>();
			ASSERT_NE(view, nullptr);
			ASSERT_NE(CarSelectionView::selectedCar, nullptr);
		}
		// The mean colour of a rectangle (pixels, origin top-left like CountPixels), sampled
		// every few pixels.
		glm::vec3 MeanColor(glm::ivec2 min, glm::ivec2 max) const
		{
			glm::vec3 sum(0.f);
			int count = 0;
			for(int y = min.y; y < max.y; y += 5)
				for(int x = min.x; x < max.x; x += 5)
				{
					sum += ColorAt(glm::vec2(x, frameSize.y - 1 - y));
					++count;
				}
			return sum / static_cast<float>(count);
		}
		UIManager *ui = nullptr;
		CarSelectionView *view = nullptr;
		glm::vec3 homeBefore{0.f}; // the home screen's colour in the floor area, before the garage
	};
}

TEST_F(GarageRender, ShowsTheTurntableCarInTheColourChosen)
{
	OpenGarage();
	RenderFrame();
	// The first car's own paint is blue; the flat menu backdrop must not hide it.
	EXPECT_GT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongBlue), ENOUGH_PIXELS);
	EXPECT_LT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongGreen), ENOUGH_PIXELS / 10);
	EXPECT_GT(glm::length(MeanColor(FLOOR_AREA_MIN, FLOOR_AREA_MAX) - homeBefore), SAME_COLOUR * 2.f)
	    << "the showroom, not the home backdrop, lies behind the panels";

	view->ChangeCarColor(3); // Lime
	world->RunFrames(1);
	RenderFrame();
	EXPECT_GT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongGreen), ENOUGH_PIXELS);
}

TEST_F(GarageRender, TheShowroomIsGoneOnceTheGarageCloses)
{
	OpenGarage();
	RenderFrame();
	const glm::vec3 showroom = MeanColor(FLOOR_AREA_MIN, FLOOR_AREA_MAX);
	ui->carSelectionObject->SetActive(false);
	ui->panelHome->SetActive(true);
	world->RunFrames(1);
	RenderFrame();
	const glm::vec3 home = MeanColor(FLOOR_AREA_MIN, FLOOR_AREA_MAX);
	EXPECT_NEAR(home.x, homeBefore.x, SAME_COLOUR);
	EXPECT_NEAR(home.y, homeBefore.y, SAME_COLOUR);
	EXPECT_NEAR(home.z, homeBefore.z, SAME_COLOUR) << "home shows its own backdrop again, with no showroom behind it";
	EXPECT_GT(glm::length(showroom - homeBefore), SAME_COLOUR * 2.f) << "the probe sees the showroom while it is open";
}
