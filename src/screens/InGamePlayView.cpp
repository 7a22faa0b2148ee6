// SPDX-License-Identifier: MIT
#include "screens/InGamePlayView.h"

#include "audio/SoundManager.h"
#include "controls/ControlSchemes.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "platform/Advertising.h"
#include "platform/Log.h"
#include "platform/NumberFormat.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "screens/OptionView.h"
#include "screens/UIManager.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>
#include <string>

namespace {
	constexpr float COUNT_DOWN_STEP = 0.75f;  // s between the countdown steps
	constexpr float TIMER_START_DELAY = 0.1f; // s after the controls appear
	constexpr float SUMMARY_DELAY = 0.5f;     // s from the end of the time to the summary
	constexpr float FIRST_HINT_SECONDS = 3.f; // s the first-ride hint stays up
	// The refresh loop's waits, s of game time; each lasts at least one frame.
	constexpr float REFRESH_OPPOSITE_WAIT = 0.02f;
	constexpr float REFRESH_DISTANCE_WAIT = 0.02f;
	constexpr float REFRESH_SCORE_WAIT = 0.01f;
	constexpr float REFRESH_HIGH_SPEED_WAIT = 0.01f;
	constexpr float REFRESH_TIME_WAIT = 0.01f;
	constexpr float REFRESH_END_WAIT = 0.01f;
	constexpr const char *TIME_PATTERN = "###.##";
	constexpr float KMH_PER_SPEED_UNIT = 100.f; // km/h = forwardSpeed x 100, cut to a whole number
	const glm::vec4 SCORE_HIGH_SPEED_COLOR{0.f, 1.f, 0.f, 1.f}; // green
	const glm::vec4 SCORE_COLOR{1.f, 1.f, 1.f, 1.f};            // white

	void SetShown(const Ref<GameObject> &object, bool shown)
	{
		if(object)
			object->SetActive(shown);
	}

	void SetText(const Ref<Label> &label, const std::string &text)
	{
		if(label)
			label->SetText(text);
	}

	SoundManager *Sounds()
	{
		return World::CurrentService<SoundManager>();
	}

	bool IsTimedMode(int mode)
	{
		return mode == GameMode::TimeTrial || mode == GameMode::DailyReward;
	}
} // namespace

void InGamePlayView::Awake()
{
	world().Publish<OvertakeHud>(*this);
	currentTime = Constants::SECONDS_FOR_TIMER;
	countDownScale = countDown ? countDown->GetComponent<TweenScale>() : nullptr;
}

void InGamePlayView::OnDestroy()
{
	world().Withdraw<OvertakeHud>(*this);
}

void InGamePlayView::OnEnable()
{
	GameSignals::onGameOver.Subscribe<&InGamePlayView::OnGameOver>(this);
	ShowStandingReadouts();
	EnableDisableAttribute();
	if(!world().prefs().HasKey(PrefKeys::IsForTheFirstTime))
	{
		showInstructions = true;
		StartRoutine("ShowInstructions", ShowInstructions());
	}
	else
		showInstructions = false;
}

void InGamePlayView::ShowStandingReadouts()
{
	const GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	// The refresh loop writes its first readouts a cycle after the showing (and only once the
	// ride runs): until then the labels would show the last ride's figures. These come from the
	// game state as it stands, and advance no statistic.
	SetText(currentSpeed, std::to_string(game->CurrentSpeedPerKM) + " km/h");
	SetText(distanceCovered, NumberFormat::General(game->totalDistanceCovered) + " km");
	SetText(currentScore, NumberFormat::General(game->currentScore));
	if(IsTimedMode(game->currentMode))
		SetText(time, NumberFormat::Pattern(currentTime, TIME_PATTERN));
	if(game->isGameStart)
		return;
	// A fresh ride (after a level load or a restart): no stretch is running yet.
	SetText(distanceInOppositeDirection, "0");
	SetText(highSpeedDistance, "0");
	if(currentScore)
		currentScore->color = SCORE_COLOR;
	for(TweenPosition *slide : {distanceInOppositeDirectionParent.Get(), highSpeedParent.Get()})
		if(slide)
			slide->ResetToBeginning();
}

void InGamePlayView::EnableDisableAttribute()
{
	GameManager *game = world().Service<GameManager>();
	if(!game)
		return;
	SetText(scoreText, "Score");
	const int mode = game->currentMode;
	if(mode == GameMode::FreeRide)
	{
		SetShown(scoreParent, false);
		SetShown(highSpeed, false);
		SetShown(distanceParent, false);
	}
	else
	{
		SetShown(scoreParent, true);
		const bool isDaily = mode == GameMode::DailyReward;
		SetShown(highSpeed, !isDaily);
		SetShown(distanceParent, !isDaily);
		if(isDaily)
			SetText(scoreText, "Cash");
	}
	SetShown(timeParent, IsTimedMode(mode));
	SetShown(carLightAndHorn, game->CanPlayerCarHorn() || game->CanPlayerCarLight());
	StartRoutine("DisplayCarAttributes", DisplayCarAttributes());
}

void InGamePlayView::ActivateCurrentControl()
{
	const UIManager *screens = world().Service<UIManager>();
	const OptionView *options = screens ? screens->optionViewObject.Get() : nullptr;
	const std::string mode = options ? options->currentControllingMode : std::string();
	for(const Ref<GameObject> &layout : controllingModes)
		if(layout)
			layout->SetActive(layout->name == mode);
	if(GameManager *game = world().Service<GameManager>())
		PlayerCarController::isCarAccelerate = game->CurrentAcceleration() == ThrottleScheme::Auto;
}

void InGamePlayView::OnDisable()
{
	GameSignals::onGameOver.Unsubscribe<&InGamePlayView::OnGameOver>(this);
}

void InGamePlayView::CountDownBegin(int countDownNum)
{
	isTimeUp = false;
	isRideOver = false;
	SetShown(gamePlayParent, false);
	// The statistics' refresh cycle starts with the ride, whatever the ride before left of it.
	StopRoutine("DisplayCarAttributes");
	StartRoutine("DisplayCarAttributes", DisplayCarAttributes());
	StartRoutine("CountDown", CountDown(countDownNum));
}

Routine InGamePlayView::CountDown(int n)
{
	if(countDown)
		countDown->gameObject().SetActive(true);
	if(n < 0)
		co_return;
	GameManager *game = world().Service<GameManager>();
	if(!game)
		co_return;

	if(n > 0)
	{
		if(SoundManager *sound = Sounds())
			sound->PlayCountDownStart();
		SetText(countDown, std::to_string(n));
		if(countDownScale)
			countDownScale->PlayForward();
		co_await WaitForSeconds{COUNT_DOWN_STEP};
	}
	else
	{
		SetText(countDown, "Go!!");
		game->isGameStart = true;
		game->isGamePause = false;
		if(SoundManager *sound = Sounds())
			sound->PlayCountDownFinal();
		game->timeTrialTime = static_cast<float>(world().time.GameClock());
		if(SoundManager *sound = Sounds())
		{
			sound->PlayInGamePlayMusic(true);
			sound->PlayEngineSound(true);
		}
		co_await WaitForSeconds{COUNT_DOWN_STEP};

		world().ads().ShowBanner();
		SetShown(gamePlayParent, true);
		// The daily ride's siren was on before the pause: it sounds again.
		if(const PlayerCarController *controller = PlayerCarController::InWorld(world());
		   controller && controller->isHorn)
			if(SoundManager *sound = Sounds())
				sound->PlayAmbulanceSiren(true);
		if(IsTimedMode(game->currentMode))
			StartRoutine("TimeTrialTimer", TimeTrialTimer(currentTime));
		if(countDownScale)
			countDownScale->PlayForward();
		co_await WaitForSeconds{COUNT_DOWN_STEP};
	}

	if(countDown)
		countDown->gameObject().SetActive(false);
	if(countDownScale)
		countDownScale->ResetToBeginning();
	StartRoutine("CountDown", CountDown(n - 1));
}

Routine InGamePlayView::TimeTrialTimer(float time)
{
	co_await WaitForSeconds{TIMER_START_DELAY};
	if(!(time >= 1.f))
	{
		// The shown time runs down to 1, never below; a smaller start has nothing to run.
		Log::Warning("InGamePlayView timer started at " + NumberFormat::General(time) +
		             " s; it runs from 1 s instead");
		time = 1.f;
	}
	const float rate = 1.f / time;
	float i = 0.f;
	currentTime = time;
	while(i < 1.f)
	{
		i += world().time.DeltaTime() * rate;
		currentTime = time - (time - 1.f) * std::clamp(i, 0.f, 1.f);
		co_await NextFrame{};
	}

	isTimeUp = true;
	if(GameManager *game = world().Service<GameManager>())
		game->isGameOver = true;
	co_await WaitForSeconds{SUMMARY_DELAY};
	if(UIManager *screens = world().Service<UIManager>())
		screens->Gameover();
	currentTime = Constants::SECONDS_FOR_TIMER;
	co_await NextFrame{};
}

Routine InGamePlayView::ShowInstructions()
{
	if(instructions.empty())
		co_return;
	SetShown(instructions[0], true);
	co_await WaitForSeconds{FIRST_HINT_SECONDS};
	SetShown(instructions[0], false);
}

Routine InGamePlayView::DisplayCarAttributes()
{
	while(true)
	{
		GameManager *game = world().Service<GameManager>();
		if(!game)
			co_return;
		PlayerCar *car = PlayerCar::InWorld(world());
		const int mode = game->currentMode;
		// The ride may end during the waits of a cycle: the steps after that leave the statistics
		// alone, so the summary shows what the payout read.
		const auto isRiding = [this, &car] {
			return !isRideOver && (car = PlayerCar::InWorld(world())) != nullptr;
		};
		// After the ride has ended the statistics stay as the payout read them, but the speed
		// readout still tells the truth: the wreck stands (0 km/h). Read, not calculated, so
		// no statistic moves.
		if((isRideOver || game->isGameOver) && car)
			SetText(currentSpeed,
			        std::to_string(static_cast<int>(car->forwardSpeed * KMH_PER_SPEED_UNIT)) + " km/h");
		if(!game->isGamePause && !game->isGameOver && !isRideOver && car)
		{
			SetText(currentSpeed, std::to_string(car->SpeedCalculation()) + " km/h");
			if(mode != GameMode::FreeRide)
			{
				co_await WaitForSeconds{REFRESH_OPPOSITE_WAIT};
				// Each calculation advances the statistic it reports, so the label's call is a
				// second step in a cycle whose first call found a stretch.
				if(isRiding() && car->CheckForOppositeDirection() > 0.f)
				{
					if(distanceInOppositeDirectionParent)
						distanceInOppositeDirectionParent->PlayForward();
					SetText(distanceInOppositeDirection,
					        NumberFormat::General(car->CheckForOppositeDirection()));
				}
				else if(!isRideOver && distanceInOppositeDirectionParent)
					distanceInOppositeDirectionParent->PlayReverse();

				co_await WaitForSeconds{REFRESH_DISTANCE_WAIT};
				if(isRiding())
					SetText(distanceCovered, NumberFormat::General(car->DistanceCount()) + " km");

				co_await WaitForSeconds{REFRESH_SCORE_WAIT};
				if(isRiding())
				{
					const float score =
					    mode == GameMode::DailyReward ? game->currentScore : car->ScoreCalculation();
					SetText(currentScore, NumberFormat::General(score));
				}

				co_await WaitForSeconds{REFRESH_HIGH_SPEED_WAIT};
				if(isRiding() && car->HighSpeedDistanceCalculations() > 0.f && mode != GameMode::DailyReward)
				{
					if(highSpeedParent)
						highSpeedParent->PlayForward();
					SetText(highSpeedDistance, NumberFormat::General(car->HighSpeedDistanceCalculations()));
					if(currentScore)
						currentScore->color = SCORE_HIGH_SPEED_COLOR;
					if(showInstructions)
					{
						// The first stretch above 100 km/h freezes the ride under the high-speed
						// hint; the screen flow lifts the freeze (pause, then continue).
						world().time.timeScale = 0.f;
						showInstructions = false;
						if(instructions.size() > 1)
							SetShown(instructions[1], true);
						world().prefs().SetInt(PrefKeys::IsForTheFirstTime, 1);
						game->isGamePause = true;
					}
				}
				else if(!isRideOver)
				{
					if(currentScore)
						currentScore->color = SCORE_COLOR;
					if(highSpeedParent)
						highSpeedParent->PlayReverse();
				}

				if(IsTimedMode(mode))
				{
					SetText(time, NumberFormat::Pattern(currentTime, TIME_PATTERN));
					co_await WaitForSeconds{REFRESH_TIME_WAIT};
				}
			}
		}
		co_await WaitForSeconds{REFRESH_END_WAIT};
		if(instructions.size() > 1)
			SetShown(instructions[1], false);
	}
}
