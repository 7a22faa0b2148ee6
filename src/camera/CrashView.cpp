// SPDX-License-Identifier: MIT
#include "camera/CrashView.h"

#include "camera/ShakeCamera.h"
#include "camera/SmoothFollow1.h"
#include "core/GameManager.h"
#include "core/GameMode.h"
#include "platform/World.h"

void CrashView::LateUpdate()
{
	// Only the rides that a crash ends release the camera for good; elsewhere a release lasts
	// a tenth of a second, until the car is put back on the road.
	const GameManager *game = world().Service<GameManager>();
	const bool isRideEndingMode =
	    game && (game->currentMode == GameMode::OneWay || game->currentMode == GameMode::TwoWay);
	const SmoothFollow1 *follow = world().Service<SmoothFollow1>();
	const bool isWreck = isRideEndingMode && follow && !follow->canFollowTheCar;
	if(isWreck && !isHolding)
		Hold();
	else if(!isWreck && isHolding)
		Release();
	if(isHolding)
		transform().SetPosition(heldAt);
}

void CrashView::Hold()
{
	isHolding = true;
	heldAt = transform().Position();
	if(ShakeCamera *lens = shake.Get())
	{
		lens->StartRoutine("StartShakin", lens->StartShakin());
		lens->StartRoutine("ApplyCollideShake", lens->ApplyCollideShake());
	}
}

void CrashView::Release()
{
	isHolding = false;
	transform().localPosition = glm::vec3(0.f);
	if(ShakeCamera *lens = shake.Get())
	{
		lens->StopRoutine("StartShakin");
		lens->StopRoutine("ApplyCollideShake");
		lens->isCollideShake = false;
		lens->transform().localPosition = lens->initPos;
	}
}
