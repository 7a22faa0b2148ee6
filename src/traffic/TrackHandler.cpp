// SPDX-License-Identifier: MIT
#include "traffic/TrackHandler.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

void TrackHandler::Update()
{
	if(!trackUpperPos || !nextTrackUpperPos)
		return;
	const Camera *camera = Camera::Main();
	if(!camera)
	{
		if(!hasWarnedNoCamera)
			Log::Warning("TrackHandler on '" + gameObject().Path() +
			             "': no main camera is enabled; the segment stays where it is");
		hasWarnedNoCamera = true;
		return;
	}
	// A marker behind the camera reports a mirrored y with a negative z; it has been passed too.
	const glm::vec3 viewport = camera->WorldToViewportPoint(trackUpperPos->Position());
	if(viewport.z <= 0.f || viewport.y < 0.f)
		transform().SetPosition(nextTrackUpperPos->Position());
}
