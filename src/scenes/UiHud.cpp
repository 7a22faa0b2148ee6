// SPDX-License-Identifier: MIT
// The race HUD: readouts, countdown, hints and the six control layouts.
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "scenes/UiBuilder.h"
#include "screens/ComboTimerBar.h"
#include "screens/CrashFlash.h"
#include "screens/InGamePlayView.h"
#include "screens/TouchControlsLook.h"
#include "screens/UIManager.h"

#include <string>

namespace {
	constexpr int HUD_DEPTH = 100;
	constexpr int CONTROL_LAYER = 2; // pedals and the horn/light button, over the steering zones
	constexpr int ZONE_LAYER = 1;
	constexpr int TOP_LAYER = 6; // the pause button and the high-speed hint, over everything

	// The words the control layouts are named after: throttle first, then steering, as the
	// options screen builds the name of the layout in force.
	constexpr const char *THROTTLE_WORDS[] = {"Auto", "Manual"};
	constexpr const char *STEERING_WORDS[] = {"Tilt", "Touch", "Analog"};
	constexpr int MANUAL_THROTTLE = 1;
	constexpr int TILT_STEERING = 0;
	constexpr int TOUCH_STEERING = 1;

	constexpr const char *LEFT_ZONE_TAG = "LeftSide";
	constexpr const char *RIGHT_ZONE_TAG = "RightSide";

	// A readout that slides in from `from` (canvas units from its resting place) and back.
	TweenPosition &AddSlide(UiBuilder &ui, GameObject &readout, glm::vec3 from)
	{
		TweenPosition &slide = readout.AddComponent<TweenPosition>();
		slide.from = readout.transform().localPosition + from;
		slide.to = readout.transform().localPosition;
		slide.duration = ui.content.slideDuration;
		slide.curve = TweenCurve::EaseInOut;
		// It starts slid out.
		readout.transform().localPosition = slide.from;
		return slide;
	}

	// A caption and a value label on a plate inside a group.
	Label &AddReadout(UiBuilder &ui, GameObject &group, const std::string &caption,
	                  Label **captionLabel = nullptr)
	{
		ui.AddSprite("Plate", group, "hudPlate").isHitTarget = false;
		Label &captionText = ui.AddLabel("Caption", group, caption);
		if(captionLabel)
			*captionLabel = &captionText;
		return ui.AddLabel("Value", group, "0");
	}

	Button &AddPressButton(UiBuilder &ui, const std::string &name, GameObject &parent,
	                       const std::string &caption, const std::string &kind, void (UIManager::*press)(),
	                       void (UIManager::*release)())
	{
		Button &button = ui.AddButton(name, parent, caption, kind);
		button.onPress.Add(UiCall(press));
		button.onRelease.Add(UiCall(release));
		return button;
	}

	// A steering zone. "Analog" steering has two small pads drawn as buttons. "Touch" steering
	// takes a whole half of the screen, which must not veil the road: the zone itself is an
	// invisible touch area, and only a faint round pad with its "<" or ">" mark shows where the
	// thumb goes.
	void AddSteeringZone(UiBuilder &ui, GameObject &layout, bool isLeft, bool isWholeSide)
	{
		const int saved = ui.depth;
		ui.depth = HUD_DEPTH + ZONE_LAYER - 1;
		const char *name = isLeft ? "LeftSide" : "RightSide";
		const char *mark = isLeft ? "<" : ">";
		Button *zone = nullptr;
		if(isWholeSide)
		{
			Widget &area = ui.AddZone(name, layout, 0);
			zone = &area.gameObject().AddComponent<Button>();
			Sprite &pad = ui.AddSprite("Hint", area.gameObject(), "zoneHint");
			pad.isHitTarget = false;
			Label &caption = ui.AddLabel("Caption", pad.gameObject(), mark, 1);
			ui.ApplyTextStyle(caption, "caption");
			caption.color = ui.Color("zoneMark", UiWidgetLayout{});
		}
		else
			zone = &ui.AddButton(name, layout, mark, "zone");
		zone->onPress.Add(UiCall(isLeft ? &UIManager::OnLeftSide : &UIManager::OnRightSide));
		zone->onRelease.Add(UiCall(isLeft ? &UIManager::OnLeftSideRelease : &UIManager::OnRightSideRelease));
		zone->gameObject().tag = isLeft ? LEFT_ZONE_TAG : RIGHT_ZONE_TAG;
		ui.depth = saved;
	}

	// One control layout: the brake always; the speed pedal with "Manual" throttle; the steering
	// zones where the steering is not tilt.
	GameObject &BuildControlLayout(UiBuilder &ui, GameObject &controls, int throttle, int steering)
	{
		GameObject &layout =
		    ui.Group(std::string(THROTTLE_WORDS[throttle]) + STEERING_WORDS[steering], controls, false);
		if(steering != TILT_STEERING)
		{
			const bool isWholeSide = steering == TOUCH_STEERING;
			AddSteeringZone(ui, layout, true, isWholeSide);
			AddSteeringZone(ui, layout, false, isWholeSide);
		}
		const int saved = ui.depth;
		ui.depth = HUD_DEPTH + CONTROL_LAYER;
		AddPressButton(ui, "Brake", layout, "Brake", "brakePedal", &UIManager::OnBrake,
		               &UIManager::OnBrakeRelease);
		if(throttle == MANUAL_THROTTLE)
			AddPressButton(ui, "Speed", layout, "Speed", "speedPedal", &UIManager::OnSpeed,
			               &UIManager::OnSpeedRelease);
		ui.depth = saved;
		return layout;
	}

	// The controls fade out while the keys or a controller drive, and light while held.
	void AddControlsLook(GameObject &controls)
	{
		TouchControlsLook &look = controls.AddComponent<TouchControlsLook>();
		Panel &panel = controls.AddComponent<Panel>();
		panel.isHitWhenClear = true;
		look.panel = &panel;
		using Role = TouchControlsLook::Role;
		const struct {
			const char *name;
			Role role;
		} ROLES[] = {{"Brake", Role::Brake},
		             {"Speed", Role::Speed},
		             {"LightHorn", Role::Horn},
		             {"LeftSide", Role::Left},
		             {"RightSide", Role::Right}};
		for(Button *button : controls.GetComponentsInChildren<Button>(true))
			for(const auto &entry : ROLES)
				if(button->gameObject().name == entry.name)
				{
					// A whole-side zone shows only its pad.
					Sprite *sprite = button->gameObject().GetComponent<Sprite>();
					if(!sprite)
						if(Transform *pad = button->transform().Find("Hint"))
							sprite = pad->gameObject().GetComponent<Sprite>();
					if(sprite)
						look.lamps.push_back({sprite, entry.role, sprite->color});
				}
	}

	void BuildReadouts(UiBuilder &ui, InGamePlayView &hud, GameObject &screen)
	{
		const float offset = ui.content.slideOffset;
		ui.AddSprite("SpeedPlate", screen, "hudPlate").isHitTarget = false;
		hud.currentSpeed = &ui.AddLabel("CurrentSpeed", screen, "0 km/h");

		GameObject &score = ui.Group("Score", screen);
		hud.scoreParent = &score;
		Label *scoreCaption = nullptr;
		hud.currentScore = &AddReadout(ui, score, "Score", &scoreCaption);
		hud.scoreText = scoreCaption;

		GameObject &distance = ui.Group("Distance", screen);
		hud.distanceParent = &distance;
		hud.distanceCovered = &AddReadout(ui, distance, "Distance");

		GameObject &timer = ui.Group("Timer", screen, false);
		hud.timeParent = &timer;
		hud.time = &AddReadout(ui, timer, "Time");

		GameObject &opposite = ui.Group("OppositeDirection", screen);
		hud.distanceInOppositeDirection = &AddReadout(ui, opposite, "Oncoming Lane");
		hud.distanceInOppositeDirectionParent = &AddSlide(ui, opposite, {-offset, 0.f, 0.f});

		GameObject &highSpeed = ui.Group("HighSpeed", screen);
		hud.highSpeed = &highSpeed;
		GameObject &highSpeedReadout = ui.Group("Readout", highSpeed);
		hud.highSpeedDistance = &AddReadout(ui, highSpeedReadout, "Above 100 km/h");
		hud.highSpeedParent = &AddSlide(ui, highSpeedReadout, {offset, 0.f, 0.f});

		// The combo slides in from the left, level with its place, so it never passes over the
		// score above it; the slim bar under its plate shows what is left of the chain's time.
		GameObject &combo = ui.Group("Combo", screen);
		hud.totalComboOvertakes = &AddReadout(ui, combo, "Combo");
		Sprite &chainBar = ui.AddSprite("TimerBar", combo, "comboTimer");
		chainBar.isHitTarget = false;
		chainBar.fillAmount = 0.f;
		combo.AddComponent<ComboTimerBar>().bar = &chainBar;
		hud.comboOvertakesParent = &AddSlide(ui, combo, {-CANVAS_WIDTH, 0.f, 0.f});

		// The point pop-ups rise from where they appear; the player car shows and hides them.
		Ref<Label> *texts[] = {&hud.overtakePointText1, &hud.overtakePointText2};
		Ref<Tween> *animations[] = {&hud.overtakePoint1, &hud.overtakePoint2};
		for(int i = 0; i < 2; ++i)
		{
			Label &text = ui.AddLabel("OvertakePoint" + std::to_string(i + 1), screen, "+100");
			text.color = ui.Color("points", UiWidgetLayout{});
			TweenPosition &rise = text.gameObject().AddComponent<TweenPosition>();
			rise.from = text.transform().localPosition;
			rise.to = rise.from + glm::vec3(0.f, ui.content.overtakePointRise, 0.f);
			rise.duration = ui.content.overtakePointDuration;
			text.gameObject().SetActive(false);
			*texts[i] = &text;
			*animations[i] = &rise;
		}

		// The countdown digit grows from nothing; at its start state it cannot be seen.
		Label &countDown = ui.AddLabel("CountDown", screen, "3");
		TweenScale &pop = countDown.gameObject().AddComponent<TweenScale>();
		pop.from = glm::vec3(0.f);
		pop.to = glm::vec3(ui.content.countDownPopScale);
		pop.duration = ui.content.countDownPopDuration;
		pop.curve = TweenCurve::EaseInOut;
		countDown.transform().localScale = pop.from;
		countDown.gameObject().SetActive(false);
		hud.countDown = &countDown;
	}

	void BuildHints(UiBuilder &ui, InGamePlayView &hud, GameObject &screen)
	{
		Label &firstRide =
		    ui.AddLabel("FirstRideHint", screen,
		                "Pass cars closely, drive fast and use the\noncoming lanes to earn more money");
		firstRide.gameObject().SetActive(false);

		// The ride stands still under this hint; a tap opens the pause screen, whose continue
		// button resumes the ride with a fresh countdown.
		const int saved = ui.depth;
		ui.depth = HUD_DEPTH + TOP_LAYER;
		Button &highSpeed = ui.AddButton(
		    "HighSpeedHint", screen, "Above 100 km/h every metre earns extra money!\nTap to go on", "hint");
		highSpeed.onClick.Add(UiCall(&UIManager::OnPause));
		highSpeed.gameObject().SetActive(false);
		ui.depth = saved;

		hud.instructions = {&firstRide.gameObject(), &highSpeed.gameObject()};
	}
} // namespace

void BuildHud(UiBuilder &ui, UIManager &manager, GameObject &parent)
{
	ui.depth = HUD_DEPTH;
	GameObject &screen = ui.Group("InGamePlay", parent, false);
	InGamePlayView &hud = screen.AddComponent<InGamePlayView>();
	manager.inGamePlayViewObject = &hud;

	BuildReadouts(ui, hud, screen);

	GameObject &controls = ui.Group("GamePlay", screen, false);
	hud.gamePlayParent = &controls;
	for(int throttle = 0; throttle < 2; ++throttle)
		for(int steering = 0; steering < 3; ++steering)
			hud.controllingModes.push_back(&BuildControlLayout(ui, controls, throttle, steering));
	ui.depth = HUD_DEPTH + CONTROL_LAYER;
	Button &lightHorn = AddPressButton(ui, "LightHorn", controls, "Horn", "hornButton", &UIManager::OnLight,
	                                   &UIManager::OnLightRelease);
	hud.carLightAndHorn = &lightHorn.gameObject();
	AddControlsLook(controls);

	// The crash's flash lies over the whole ride, under the pause button.
	ui.depth = HUD_DEPTH + TOP_LAYER - 1;
	Sprite &flash = ui.AddBackdrop(screen, "crashFlash");
	flash.gameObject().name = "CrashFlash";
	flash.isHitTarget = false;
	flash.color.w = 0.f;
	screen.AddComponent<CrashFlash>().flash = &flash;

	ui.depth = HUD_DEPTH + TOP_LAYER;
	ui.AddButton("Pause", screen, "II").onClick.Add(UiCall(&UIManager::OnPause));
	ui.depth = HUD_DEPTH;
	BuildHints(ui, hud, screen);
}
