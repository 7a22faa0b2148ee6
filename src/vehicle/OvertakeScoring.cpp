// SPDX-License-Identifier: MIT
#include "vehicle/OvertakeScoring.h"

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/RideLinks.h"
#include "platform/GameObject.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenPosition.h"
#include "vehicle/CarEffects.h"
#include "vehicle/OvertakeRules.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace {
	// m above a passed car's origin where its points pop-up starts: over its roof.
	constexpr float PASSED_CAR_LABEL_HEIGHT = 2.f;
	// Serves two checks in OnTriggerEnter: where the climb to the passed car ends, and whether the
	// touched collider's own object counts as a traffic car.
	constexpr const char *OTHER_CAR_TAG = "OtherCar";
	constexpr float POINTS_POPUP_SECONDS = 1.f; // s a point pop-up stays
} // namespace

void OvertakeScoring::OnTriggerEnter(PlayerCarController &controller, Collider &other)
{
	const GameManager &game = *controller.world().Service<GameManager>();
	// The passed car's root (the trigger may be one of its parts).
	const Transform *passed = &other.transform();
	// Stops at the nearest tagged object, or at the topmost one when nothing on the way up carries
	// the tag. The parent test comes first so that the climb never steps to a null parent.
	while(passed->Parent() && !passed->gameObject().CompareTag(OTHER_CAR_TAG))
		passed = passed->Parent();
	// Stored before the switch because both scoring paths read it: PassSide for the whoosh, and
	// PlaceOverPassedCar for the pop-up.
	lastPassedPosition = passed->Position();
	hasPassedPosition = true;
	switch(OvertakeKindFor(game.currentMode, game.CurrentSpeedPerKM,
	                       other.gameObject().CompareTag(OTHER_CAR_TAG)))
	{
	case OvertakeKind::Combo:
		CloseOvertake(controller);
		break;
	case OvertakeKind::Daily:
		CloseOvertakeInDailyBonusMode(controller);
		break;
	case OvertakeKind::None:
		break;
	}
}

void OvertakeScoring::ResetAchievementsValue()
{
	// Being static, this has no controller to ask for its world and takes the current world's
	// GameManager instead.
	GameManager &game = *World::CurrentService<GameManager>();
	game.overtakeWith100KmSpeed = 0;
	game.overtakeWith140KmSpeed = 0;
	game.overtakeWith175KmSpeed = 0;
	game.overtakeWith200KmSpeed = 0;
}

float OvertakeScoring::PassSide(const PlayerCarController &controller) const
{
	// Along the car's right: below 0 the passed car went by on the left.
	const Transform &car = controller.transform();
	// The dot product with the right vector keeps only the sideways part of the offset: an offset
	// of (-3, 0, 1) with right at (1, 0, 0) gives -3. The passed position is a stored one while
	// the car's is read now, so the result can change as the car drives on.
	return hasPassedPosition ? glm::dot(lastPassedPosition - car.Position(), car.Right()) : 0.f;
}

void OvertakeScoring::CloseOvertake(PlayerCarController &controller)
{
	GameManager &game = *controller.world().Service<GameManager>();
	// Raised before anything reads it, so the HUD text, the panel check and the points all count
	// this pass; the first of a chain is 1.
	game.comboOvertakes += 1;
	if(CarSounds *sound = CarEffects::Sound(controller.world()))
	{
		sound->ChangeCarSound(controller.world().random.Range(0, 2) == 0 ? -1.f : 1.f);
		sound->CloseOvertakeWhoosh(PassSide(controller));
	}
	CheckForSpeedyOvertakeAchievements();
	if(OvertakeHud *hud = controller.world().Service<OvertakeHud>())
	{
		if(Label *combo = hud->totalComboOvertakes.Get())
			combo->SetText(NumberFormat::General(game.comboOvertakes));
		// Tested for exactly 2 so that the panel slides in once per chain; a third or fourth pass
		// only changes the text. WaitForComboOvertakes slides it back.
		if(game.comboOvertakes == 2)
			if(TweenPosition *panel = hud->comboOvertakesParent.Get())
				panel->PlayForward();
	}
	game.currentScore += static_cast<float>(ComboOvertakePoints(game.comboOvertakes));
	ShowPointsInNextSlot(controller);
	game.closeOvertakes += 1;
	// The old timer must go before a new one starts, or it would zero the count in the middle of
	// the chain. Each pass thus gets the full wait: with passes at 10 s and 13 s the chain ends at
	// 17 s, not at 14 s.
	controller.StopRoutine(COMBO_TIMER_ROUTINE);
	comboTimerStartedAt = static_cast<float>(controller.world().time.GameClock());
	controller.StartRoutine(COMBO_TIMER_ROUTINE, WaitForComboOvertakes());
}

void OvertakeScoring::CloseOvertakeInDailyBonusMode(PlayerCarController &controller)
{
	GameManager &game = *controller.world().Service<GameManager>();
	if(CarSounds *sound = CarEffects::Sound(controller.world()))
	{
		sound->ChangeCarSound(controller.world().random.Range(0, 2) == 0 ? -1.f : 1.f);
		sound->CloseOvertakeWhoosh(PassSide(controller));
	}
	// No chain builds up in this mode: the count is set to 1 rather than raised, and no timer is
	// started. It is set before the pop-up, whose text is made from it.
	game.comboOvertakes = 1;
	ShowPointsInNextSlot(controller);
	const auto points = static_cast<float>(Constants::DAILY_REWARDS_CLOSEOVERTAKE_POINTS);
	game.currentScore += points;
	// Through the property, so the new balance is stored at once.
	game.SetPlayerMoney(game.PlayerMoney() + points);
}

void OvertakeScoring::ShowPointsInNextSlot(PlayerCarController &controller) const
{
	// Without a HUD both refs are null, yet the call still goes through, so closeOvertakePoints
	// and the slot flag are updated all the same.
	OvertakeHud *hud = controller.world().Service<OvertakeHud>();
	if(PlayerCarController::flag)
		DisplayOverTakePoint(controller, hud ? hud->overtakePoint1 : nullptr,
		                     hud ? hud->overtakePointText1 : nullptr);
	else
		DisplayOverTakePoint(controller, hud ? hud->overtakePoint2 : nullptr,
		                     hud ? hud->overtakePointText2 : nullptr);
}

void OvertakeScoring::CheckForSpeedyOvertakeAchievements()
{
	GameManager &game = *World::CurrentService<GameManager>();
	const int level = SpeedyOvertakeLevel(game.CurrentSpeedPerKM);
	// Ordered by rising speed, because a level raises every counter below it too: level 3 adds one
	// to the 100, 140 and 175 counters. The level must not exceed 4, the length of this array.
	int *counters[] = {&game.overtakeWith100KmSpeed, &game.overtakeWith140KmSpeed,
	                   &game.overtakeWith175KmSpeed, &game.overtakeWith200KmSpeed};
	for(int i = 0; i < level; ++i)
		*counters[i] += 1;
}

void OvertakeScoring::DisplayOverTakePoint(PlayerCarController &controller, Ref<Tween> overtakeAnimation,
                                           Ref<Label> overtakePointText) const
{
	GameManager &game = *controller.world().Service<GameManager>();
	// Has to be set before the text below is built from it.
	game.closeOvertakePoints = static_cast<float>(game.currentMode == GameMode::DailyReward
	                                                  ? Constants::DAILY_REWARDS_CLOSEOVERTAKE_POINTS
	                                                  : Constants::CLOSEOVERTAKE_POINTS);
	if(Label *text = overtakePointText.Get())
	{
		text->gameObject().SetActive(true);
		text->SetText(OvertakePointsText(game.closeOvertakePoints, game.comboOvertakes));
	}
	if(Tween *animation = overtakeAnimation.Get())
	{
		// Done before the reset, since it rewrites the start and end points that the replay then
		// uses.
		if(const Label *text = overtakePointText.Get())
			PlaceOverPassedCar(*animation, *text);
		animation->gameObject().SetActive(true);
		animation->ResetToBeginning();
		animation->PlayForward();
	}
	// Flipped here, after the slot was chosen, so the next pass takes the other one and two quick
	// passes do not share a label.
	PlayerCarController::flag = !PlayerCarController::flag;
	controller.StartRoutine(StopAnimation(overtakeAnimation));
}

void OvertakeScoring::PlaceOverPassedCar(Tween &animation, const Label &text) const
{
	// Only a TweenPosition has the end points to move; with another kind of tween the pop-up plays
	// where it is.
	auto *rise = dynamic_cast<TweenPosition *>(&animation);
	const Camera *camera = Camera::Main();
	if(!rise || !camera || !hasPassedPosition)
		return;
	// Over the car's roof, on the canvas of the camera's window.
	const glm::vec3 viewport =
	    camera->WorldToViewportPoint(lastPassedPosition + glm::vec3(0.f, PASSED_CAR_LABEL_HEIGHT, 0.f));
	if(viewport.z <= 0.f)
		return;
	const glm::ivec2 pixels = camera->PixelSize();
	const Rect visible = CanvasScaler(pixels.x, pixels.y).VisibleRect();
	// The viewport point is a fraction of the screen: with a visible x range of -400 to 400, 0.75
	// becomes -400 + 0.75 * 800 = 200.
	glm::vec2 point = visible.min + glm::vec2(viewport) * visible.Size();
	// Kept whole on screen, the rise included.
	const glm::vec2 half = text.size * .5f;
	// Saved before the end points change, so the moved pop-up keeps its length and direction of
	// travel.
	const glm::vec3 travel = rise->to - rise->from;
	point.x = std::clamp(point.x, visible.min.x + half.x, visible.max.x - half.x);
	// With a top edge of 300, a half height of 20 and a rise of 50, the centre starts no higher
	// than 230 and the label's top ends at 300. A downward travel counts as 0. As std::clamp needs
	// ordered bounds, label and rise together must fit the visible area.
	point.y = std::clamp(point.y, visible.min.y + half.y, visible.max.y - half.y - std::max(travel.y, 0.f));
	// The label sits below the HUD's screen object, which stays at the canvas origin.
	const glm::vec3 parent =
	    text.transform().Parent() ? text.transform().Parent()->Position() : glm::vec3(0.f);
	// The tween's points are relative to the parent, so its position is taken off the canvas
	// point; the depth stays as it was.
	rise->from = glm::vec3(point - glm::vec2(parent), rise->from.z);
	rise->to = rise->from + travel;
}

Routine OvertakeScoring::StopAnimation(Ref<Tween> overtakeAnimation)
{
	co_await WaitForSeconds{POINTS_POPUP_SECONDS};
	// Looked up again through the Ref, because the pop-up may have been destroyed during the wait.
	if(Tween *animation = overtakeAnimation.Get())
		animation->gameObject().SetActive(false);
}

Routine OvertakeScoring::WaitForComboOvertakes()
{
	// Execution gets past this wait only if no further combo pass came in time, since
	// CloseOvertake stops the routine by its name.
	co_await WaitForSeconds{COMBO_CHAIN_SECONDS};
	if(OvertakeHud *hud = World::Current().Service<OvertakeHud>())
		if(TweenPosition *panel = hud->comboOvertakesParent.Get())
			panel->PlayReverse();
	World::CurrentService<GameManager>()->comboOvertakes = 0;
	comboTimerStartedAt = -1.f;
}
