// SPDX-License-Identifier: MIT
#include "scenes/RoadLevel.h"

#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/MenuUi.h"
#include "scenes/RideCamera.h"
#include "scenes/RoadScene.h"
#include "scenes/SoundScene.h"

void BuildRoadLevel(World &world, int levelIndex)
{
	BuildRoadAndTraffic(world, LoadRoadContent(), LoadTrafficContent());
	// The daily ride's ambulance is level content: the follow camera of each road level copies it.
	GameObject *ambulance = nullptr;
	for(const CarModel &model : LoadCarModels())
		if(model.isAmbulance)
			ambulance = &BuildAmbulanceTemplate(world, model);
	BuildRideCameraAndInput(world, LoadCameraContent(), LoadControlsContent(), ambulance);
	BuildRideButtons(world);
	BuildRideMusic(world, levelIndex, LoadSoundContent());
}
