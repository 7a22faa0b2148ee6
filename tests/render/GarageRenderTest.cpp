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
	// Below the right-hand panel: the showroom's floor in the garage, the menu backdrop on home.
	constexpr glm::ivec2 FLOOR_AREA_MIN{960, 170};
	constexpr glm::ivec2 FLOOR_AREA_MAX{1270, 240};
	constexpr int FLOOR_AREA_PIXELS =
	    (FLOOR_AREA_MAX.x - FLOOR_AREA_MIN.x) * (FLOOR_AREA_MAX.y - FLOOR_AREA_MIN.y);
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
			ui = world->Service<UIManager>();
			ASSERT_NE(ui, nullptr);
			// Home before the garage ever opened: the menu backdrop with nothing behind it.
			RenderFrame();
			homePixels = pixels;
			ui->panelHome->SetActive(false);
			ui->carSelectionObject->SetActive(true);
			world->RunFrames(2);
			view = ui->carSelectionObject->GetComponent<CarSelectionView>();
			ASSERT_NE(view, nullptr);
			ASSERT_NE(CarSelectionView::selectedCar, nullptr);
		}
		// Pixels in the rect that look as they did on home before the garage opened.
		int CountAsOnHome(glm::ivec2 min, glm::ivec2 max) const
		{
			int count = 0;
			for(int y = min.y; y < max.y; ++y)
				for(int x = min.x; x < max.x; ++x)
				{
					const size_t at =
					    (static_cast<size_t>(frameSize.y - 1 - y) * static_cast<size_t>(frameSize.x) +
					     static_cast<size_t>(x)) *
					    4;
					bool isSame = true;
					for(size_t channel = 0; channel < 3; ++channel)
						isSame = isSame && std::abs(pixels[at + channel] - homePixels[at + channel]) <=
						                       SAME_COLOUR * 255.f;
					count += isSame ? 1 : 0;
				}
			return count;
		}
		UIManager *ui = nullptr;
		CarSelectionView *view = nullptr;
		std::vector<uint8_t> homePixels;
	};
} // namespace

TEST_F(GarageRender, ShowsTheTurntableCarInTheColourChosen)
{
	OpenGarage();
	RenderFrame();
	// The first car's own paint is blue; the flat menu backdrop must not hide it.
	EXPECT_GT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongBlue), ENOUGH_PIXELS);
	EXPECT_LT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongGreen), ENOUGH_PIXELS / 10);
	EXPECT_LT(CountAsOnHome(FLOOR_AREA_MIN, FLOOR_AREA_MAX), FLOOR_AREA_PIXELS / 2)
	    << "the showroom, not the menu backdrop, lies behind the panels";

	view->ChangeCarColor(3); // Lime
	world->RunFrames(1);
	RenderFrame();
	EXPECT_GT(CountPixels(CAR_AREA_MIN, CAR_AREA_MAX, IsStrongGreen), ENOUGH_PIXELS);
}

TEST_F(GarageRender, TheShowroomIsGoneOnceTheGarageCloses)
{
	OpenGarage();
	ui->carSelectionObject->SetActive(false);
	ui->panelHome->SetActive(true);
	world->RunFrames(1);
	RenderFrame();
	EXPECT_EQ(CountAsOnHome(FLOOR_AREA_MIN, FLOOR_AREA_MAX), FLOOR_AREA_PIXELS)
	    << "home shows its backdrop again, with no showroom behind it";
}
