// SPDX-License-Identifier: MIT
#include "screens/CrashFlash.h"

#include "platform/World.h"
#include "platform/ui/Sprite.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>

bool CrashFlash::IsCrashed() const
{
	const PlayerCarController *controller = PlayerCarController::InWorld(world());
	return controller && controller->IsCrashed();
}

void CrashFlash::OnEnable()
{
	// A crash from before this showing (the summary's restart shows the HUD again) has flashed.
	wasCrashed = IsCrashed();
	left = 0.f;
	if(Sprite *sprite = flash.Get())
		sprite->color.w = 0.f;
}

void CrashFlash::Update()
{
	const bool isCrashed = IsCrashed();
	if(isCrashed && !wasCrashed)
		left = duration;
	wasCrashed = isCrashed;
	left = std::max(0.f, left - world().time.DeltaTime());
	if(Sprite *sprite = flash.Get())
		sprite->color.w = duration > 0.f ? peak * left / duration : 0.f;
}
