// SPDX-License-Identifier: MIT
#include "scenes/RideCamera.h"

#include "camera/CamFollow.h"
#include "camera/CameraVibration.h"
#include "camera/CameraViews.h"
#include "camera/CrashView.h"
#include "camera/ShakeCamera.h"
#include "camera/SmoothFollow1.h"
#include "controls/InputManager.h"
#include "platform/ContentReader.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

#include <nlohmann/json.hpp>

namespace {
	using nlohmann::json;

	// Camera and steering values are each worth keeping on their own: a field that cannot be
	// read keeps its built-in value and the rest of the file still counts.
	constexpr const char *KEPT_VALUE = "the built-in value stays";
	constexpr const char *BUILT_IN_VALUES = "using the built-in values";

	// The document of fileName when it is a JSON object; null (reported) otherwise.
	json LoadObject(ContentReader &reader, const char *fileName)
	{
		std::optional<json> document = LoadContentFile(fileName, BUILT_IN_VALUES);
		if(!document || !reader.IsObject(*document, ""))
			return nullptr;
		return std::move(*document);
	}
} // namespace

CameraContent LoadCameraContent()
{
	CameraContent content;
	ContentReader reader("camera.json", KEPT_VALUE);
	const json document = LoadObject(reader, "camera.json");
	if(document.is_null())
		return content;
	reader.OnlyKeys(document, "", {"follow", "lens", "vibration", "shake", "backdrop", "views"});
	if(const json *follow = reader.Object(document, "", "follow"))
	{
		reader.OnlyKeys(*follow, "follow",
		                {"distance", "height", "heightDamping", "rotationDamping", "startPosition"});
		reader.Numbers(*follow, "follow",
		               {{"distance", &content.distance},
		                {"height", &content.height},
		                {"heightDamping", &content.heightDamping},
		                {"rotationDamping", &content.rotationDamping}});
		reader.Vector3(*follow, "follow", "startPosition", content.startPosition);
	}
	if(const json *lens = reader.Object(document, "", "lens"))
	{
		reader.OnlyKeys(*lens, "lens", {"pitch", "fieldOfView", "nearClipPlane", "farClipPlane"});
		reader.Numbers(*lens, "lens",
		               {{"pitch", &content.lensPitch, {-90, 90}},
		                {"fieldOfView", &content.fieldOfView, {1, 179}},
		                {"nearClipPlane", &content.nearClipPlane, {0.001, 100}},
		                {"farClipPlane", &content.farClipPlane, {1, 100000}}});
	}
	if(const json *vibration = reader.Object(document, "", "vibration"))
	{
		reader.OnlyKeys(*vibration, "vibration", {"duration", "amplitude", "frequency"});
		reader.Number(*vibration, "vibration", "duration", content.vibrationDuration);
		reader.Vector3(*vibration, "vibration", "amplitude", content.vibrationAmplitude);
		reader.Number(*vibration, "vibration", "frequency", content.vibrationFrequency);
	}
	if(const json *shake = reader.Object(document, "", "shake"))
	{
		reader.OnlyKeys(
		    *shake, "shake",
		    {"maxNormalShakeThresh", "maxCollideShakeThresh", "normalShakeSpeed", "collideShakeSpeed"});
		reader.Vector3(*shake, "shake", "maxNormalShakeThresh", content.maxNormalShakeThresh);
		reader.Vector3(*shake, "shake", "maxCollideShakeThresh", content.maxCollideShakeThresh);
		reader.Numbers(*shake, "shake",
		               {{"normalShakeSpeed", &content.normalShakeSpeed},
		                {"collideShakeSpeed", &content.collideShakeSpeed}});
	}
	if(const json *backdrop = reader.Object(document, "", "backdrop"))
	{
		reader.OnlyKeys(*backdrop, "backdrop", {"offset"});
		reader.Vector3(*backdrop, "backdrop", "offset", content.backdropOffset);
	}
	if(const json *views = reader.Object(document, "", "views"))
	{
		reader.OnlyKeys(*views, "views", {"chase", "bumper"});
		// Within a few car lengths of the follow camera: further, the car is a speck or hidden.
		constexpr ContentReader::Range NEAR_CAR{-30, 30};
		constexpr ContentReader::Range PITCH{-45, 60};
		constexpr ContentReader::Range FIELD_OF_VIEW{20, 120};
		if(const json *chase = reader.Object(*views, "views", "chase"))
		{
			reader.OnlyKeys(*chase, "views.chase", {"offset", "pitch", "fieldOfView"});
			reader.Vector3(*chase, "views.chase", "offset", content.chaseOffset, NEAR_CAR);
			reader.Numbers(*chase, "views.chase",
			               {{"pitch", &content.chasePitch, PITCH},
			                {"fieldOfView", &content.chaseFieldOfView, FIELD_OF_VIEW}});
		}
		if(const json *bumper = reader.Object(*views, "views", "bumper"))
		{
			reader.OnlyKeys(*bumper, "views.bumper", {"height", "ahead", "pitch", "fieldOfView"});
			reader.Numbers(*bumper, "views.bumper",
			               {{"height", &content.bumperHeight, {0, 5}},
			                {"ahead", &content.bumperAhead, {0, 5}},
			                {"pitch", &content.bumperPitch, PITCH},
			                {"fieldOfView", &content.bumperFieldOfView, FIELD_OF_VIEW}});
		}
	}
	return content;
}

ControlsContent LoadControlsContent()
{
	ControlsContent content;
	ContentReader reader("controls.json", KEPT_VALUE);
	const json document = LoadObject(reader, "controls.json");
	if(document.is_null())
		return content;
	reader.OnlyKeys(document, "", {"keyboardTilt", "stickDeadZone"});
	reader.Numbers(document, "",
	               {{"keyboardTilt", &content.keyboardTilt}, {"stickDeadZone", &content.stickDeadZone}});
	return content;
}

void BuildRideCameraAndInput(World &world, const CameraContent &camera, const ControlsContent &controls,
                             GameObject *ambulanceTemplate)
{
	World::Batch batch(world);

	// The camera object stays level, so that the drift after a crash runs along the road; the
	// lens below it looks down at the car.
	GameObject &cameraObject = world.CreateObject("MainCamera");
	cameraObject.transform().SetPosition(camera.startPosition);

	// Between the camera and its lens, the crash view keeps the wreck in sight after a crash
	// that ends the ride while the camera drives on.
	GameObject &crashView = world.CreateObject("CrashView", &cameraObject.transform());
	// Between the crash view and the lens, the view the player chose (the follow camera's own by default).
	GameObject &viewMount = world.CreateObject("ViewMount", &crashView.transform());
	GameObject &lens = world.CreateObject("CameraLens", &viewMount.transform());
	lens.tag = "MainCamera";
	lens.transform().localRotation = Transform::FromEuler({camera.lensPitch, 0.f, 0.f});
	Camera &view = lens.AddComponent<Camera>();
	view.fieldOfView = camera.fieldOfView;
	view.nearClipPlane = camera.nearClipPlane;
	view.farClipPlane = camera.farClipPlane;
	// The level's RenderSettings paint the sky behind the road.
	view.clearFlags = CameraClear::Sky;
	CameraVibration &vibration = lens.AddComponent<CameraVibration>();
	vibration.SetVibration(camera.vibrationDuration, camera.vibrationAmplitude, camera.vibrationFrequency);

	ShakeCamera &shake = lens.AddComponent<ShakeCamera>();
	shake.isMounted = true;
	CrashView &crash = crashView.AddComponent<CrashView>();
	crash.shake = &shake;
	shake.maxNormalShakeThresh = camera.maxNormalShakeThresh;
	shake.maxCollideShakeThresh = camera.maxCollideShakeThresh;
	shake.normalShakeSpeed = camera.normalShakeSpeed;
	shake.collideShakeSpeed = camera.collideShakeSpeed;

	SmoothFollow1 &follow = cameraObject.AddComponent<SmoothFollow1>();
	follow.distance = camera.distance;
	follow.height = camera.height;
	follow.heightDamping = camera.heightDamping;
	follow.rotationDamping = camera.rotationDamping;
	follow.playerAmbulance = ambulanceTemplate;
	follow.cameraVibration = &vibration;

	// Added after the follow camera, so that its frame step places the bumper view at the car once
	// the camera has moved for the frame.
	CameraViews &views = viewMount.AddComponent<CameraViews>();
	views.follow = &follow;
	views.crashView = &crash;
	views.lens = &view;
	views.settings = {.followPitch = camera.lensPitch,
	                  .followFieldOfView = camera.fieldOfView,
	                  .chaseOffset = camera.chaseOffset,
	                  .chasePitch = camera.chasePitch,
	                  .chaseFieldOfView = camera.chaseFieldOfView,
	                  .bumperHeight = camera.bumperHeight,
	                  .bumperAhead = camera.bumperAhead,
	                  .bumperPitch = camera.bumperPitch,
	                  .bumperFieldOfView = camera.bumperFieldOfView};

	GameObject &backdrop = world.CreateObject("Backdrop");
	backdrop.transform().SetPosition(camera.startPosition + camera.backdropOffset);
	backdrop.AddComponent<CamFollow>().targetTranfrom = &cameraObject.transform();

	GameObject &input = world.CreateObject("InputManager");
	InputManager &manager = input.AddComponent<InputManager>();
	manager.keyboardTilt = controls.keyboardTilt;
	manager.stickDeadZone = controls.stickDeadZone;
}
