// SPDX-License-Identifier: MIT
#include "scenes/RoadLevel.h"

#include "platform/Pool.h"
#include "platform/World.h"
#include "scenes/CarTemplates.h"
#include "scenes/MenuUi.h"
#include "scenes/RideCamera.h"
#include "scenes/RoadScene.h"
#include "scenes/SoundScene.h"
#include "scenes/TrafficSounds.h"
#include "scenes/art/Art.h"
#include "screens/KeyboardPedals.h"

void BuildRoadLevel(World &world, int levelIndex)
{
	GameObject &pool = BuildRoadAndTraffic(world, LoadRoadContent(), LoadTrafficContent());
	// The pool copies its templates when the level wakes, so the sounds join them first.
	if(ObjectPool *cars = pool.GetComponent<ObjectPool>())
		for(const ObjectPool::Prefab &prefab : cars->prefabs)
			if(prefab.prefab)
				AttachTrafficVehicleSound(*prefab.prefab);
	// The daily ride's ambulance is level content: the follow camera of each road level copies it.
	GameObject *ambulance = nullptr;
	for(const CarModel &model : LoadCarModels())
		if(model.isAmbulance)
			ambulance = &BuildAmbulanceTemplate(world, model);
	BuildRideCameraAndInput(world, LoadCameraContent(), LoadControlsContent(), ambulance);
	BuildRideButtons(world);
	world.CreateObject("KeyboardPedals").AddComponent<KeyboardPedals>();
	BuildRideMusic(world, levelIndex, LoadSoundContent());
	// The look comes last: it dresses the segments and the backdrop made above.
	BuildLevelArt(world, levelIndex, LoadRoadContent());
}
