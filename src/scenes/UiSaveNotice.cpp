// SPDX-License-Identifier: MIT
#include "scenes/UiSaveNotice.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "screens/SaveFailureNotice.h"

namespace {
	// Above every screen, the pop-up and the fade.
	constexpr int NOTICE_DEPTH = 1000;
	// A strip along the top edge of the 1280 x 720 canvas, clear of the HUD's centre.
	constexpr glm::vec3 BANNER_CENTRE{640.f, 705.f, 0.f};
	constexpr glm::vec2 BANNER_SIZE{760.f, 28.f};
	constexpr float FONT_SIZE = 20.f;
	constexpr glm::vec4 BANNER_COLOR{.55f, .06f, .06f, .92f};
	constexpr glm::vec4 TEXT_COLOR{1.f, .96f, .9f, 1.f};
} // namespace

GameObject &BuildSaveFailureNotice(World &world, Transform &uiRoot)
{
	GameObject &notice = world.CreateObject("SaveFailureNotice", &uiRoot);
	GameObject &banner = world.CreateObject("Banner", &notice.transform());
	banner.transform().localPosition = BANNER_CENTRE;
	Sprite &strip = banner.AddComponent<Sprite>();
	strip.size = BANNER_SIZE;
	strip.depth = NOTICE_DEPTH;
	strip.color = BANNER_COLOR;
	strip.cornerRadius = 6.f;
	// Taps go through to the screen below: the notice only informs.
	strip.isHitTarget = false;
	GameObject &text = world.CreateObject("Text", &banner.transform());
	Label &label = text.AddComponent<Label>();
	label.size = BANNER_SIZE;
	label.depth = NOTICE_DEPTH + 1;
	label.color = TEXT_COLOR;
	label.fontSize = FONT_SIZE;
	label.text = SaveFailureNotice::DISK_FULL_TEXT;
	banner.SetActive(false);
	SaveFailureNotice &component = notice.AddComponent<SaveFailureNotice>();
	component.banner = &banner;
	component.message = &label;
	return notice;
}
