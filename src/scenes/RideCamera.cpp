// SPDX-License-Identifier: MIT
#include "scenes/RideCamera.h"

#include "camera/CamFollow.h"
#include "camera/CameraVibration.h"
#include "camera/ShakeCamera.h"
#include "camera/SmoothFollow1.h"
#include "controls/InputManager.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

namespace {
	using nlohmann::json;

	// Reads one content file, reporting every unknown key and every missing or mistyped field
	// with the file name and the key path; a field that cannot be read keeps its default.
	class ContentReader {
	public:
		explicit ContentReader(std::string fileName) : fileName(std::move(fileName)) {}

		// The document, or null (reported) when the file is missing or malformed.
		json Load() const
		{
			const std::string path = std::string(SLIPSTREAM_CONTENT_DIR) + "/" + fileName;
			std::ifstream in(path);
			if(!in)
			{
				Log::Error(fileName + ": cannot open " + path + "; using the built-in values");
				return nullptr;
			}
			json document = json::parse(in, nullptr, false);
			if(document.is_discarded() || !document.is_object())
			{
				Log::Error(fileName + ": not a JSON object; using the built-in values");
				return nullptr;
			}
			return document;
		}

		// The member `key` of `object` as an object (reported if missing or of another type).
		const json *Section(const json &object, const std::string &path, const char *key) const
		{
			const json *member = Member(object, path, key);
			if(member && !member->is_object())
			{
				Error(Join(path, key), "must be an object");
				return nullptr;
			}
			return member;
		}

		void Number(const json &object, const std::string &path, const char *key, float &out) const
		{
			const json *member = Member(object, path, key);
			if(!member)
				return;
			if(!member->is_number())
			{
				Error(Join(path, key), "must be a number");
				return;
			}
			out = member->get<float>();
		}

		void Vector(const json &object, const std::string &path, const char *key, glm::vec3 &out) const
		{
			const json *member = Member(object, path, key);
			if(!member)
				return;
			if(!member->is_array() || member->size() != 3 || !(*member)[0].is_number() || !(*member)[1].is_number() ||
			   !(*member)[2].is_number())
			{
				Error(Join(path, key), "must be an array of three numbers [x, y, z]");
				return;
			}
			out = {(*member)[0].get<float>(), (*member)[1].get<float>(), (*member)[2].get<float>()};
		}

		// Reports every member of `object` whose key is not among `known`.
		void OnlyKeys(const json &object, const std::string &path, std::initializer_list<const char *> known) const
		{
			for(const auto &item : object.items())
			{
				bool isKnown = false;
				for(const char *key : known)
					isKnown = isKnown || item.key() == key;
				if(!isKnown)
					Error(Join(path, item.key().c_str()), "unknown key");
			}
		}

	private:
		const json *Member(const json &object, const std::string &path, const char *key) const
		{
			const auto found = object.find(key);
			if(found == object.end())
			{
				Error(Join(path, key), "missing");
				return nullptr;
			}
			return &*found;
		}

		static std::string Join(const std::string &path, const char *key)
		{
			return path.empty() ? std::string(key) : path + "." + key;
		}

		void Error(const std::string &keyPath, const char *what) const
		{
			Log::Error(fileName + ": " + keyPath + ": " + what + "; the built-in value stays");
		}

		std::string fileName;
	};
}

CameraContent LoadCameraContent()
{
	CameraContent content;
	const ContentReader reader("camera.json");
	const json document = reader.Load();
	if(document.is_null())
		return content;
	reader.OnlyKeys(document, "", {"follow", "lens", "vibration", "shake", "backdrop"});
	if(const json *follow = reader.Section(document, "", "follow"))
	{
		reader.OnlyKeys(*follow, "follow", {"distance", "height", "heightDamping", "rotationDamping", "startPosition"});
		reader.Number(*follow, "follow", "distance", content.distance);
		reader.Number(*follow, "follow", "height", content.height);
		reader.Number(*follow, "follow", "heightDamping", content.heightDamping);
		reader.Number(*follow, "follow", "rotationDamping", content.rotationDamping);
		reader.Vector(*follow, "follow", "startPosition", content.startPosition);
	}
	if(const json *lens = reader.Section(document, "", "lens"))
	{
		reader.OnlyKeys(*lens, "lens", {"pitch", "fieldOfView", "nearClipPlane", "farClipPlane"});
		reader.Number(*lens, "lens", "pitch", content.lensPitch);
		reader.Number(*lens, "lens", "fieldOfView", content.fieldOfView);
		reader.Number(*lens, "lens", "nearClipPlane", content.nearClipPlane);
		reader.Number(*lens, "lens", "farClipPlane", content.farClipPlane);
	}
	if(const json *vibration = reader.Section(document, "", "vibration"))
	{
		reader.OnlyKeys(*vibration, "vibration", {"duration", "amplitude", "frequency"});
		reader.Number(*vibration, "vibration", "duration", content.vibrationDuration);
		reader.Vector(*vibration, "vibration", "amplitude", content.vibrationAmplitude);
		reader.Number(*vibration, "vibration", "frequency", content.vibrationFrequency);
	}
	if(const json *shake = reader.Section(document, "", "shake"))
	{
		reader.OnlyKeys(*shake, "shake",
		                {"maxNormalShakeThresh", "maxCollideShakeThresh", "normalShakeSpeed", "collideShakeSpeed"});
		reader.Vector(*shake, "shake", "maxNormalShakeThresh", content.maxNormalShakeThresh);
		reader.Vector(*shake, "shake", "maxCollideShakeThresh", content.maxCollideShakeThresh);
		reader.Number(*shake, "shake", "normalShakeSpeed", content.normalShakeSpeed);
		reader.Number(*shake, "shake", "collideShakeSpeed", content.collideShakeSpeed);
	}
	if(const json *backdrop = reader.Section(document, "", "backdrop"))
	{
		reader.OnlyKeys(*backdrop, "backdrop", {"offset"});
		reader.Vector(*backdrop, "backdrop", "offset", content.backdropOffset);
	}
	return content;
}

ControlsContent LoadControlsContent()
{
	ControlsContent content;
	const ContentReader reader("controls.json");
	const json document = reader.Load();
	if(document.is_null())
		return content;
	reader.OnlyKeys(document, "", {"keyboardTilt", "stickDeadZone"});
	reader.Number(document, "", "keyboardTilt", content.keyboardTilt);
	reader.Number(document, "", "stickDeadZone", content.stickDeadZone);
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

	GameObject &lens = world.CreateObject("CameraLens", &cameraObject.transform());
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

	ShakeCamera &shake = cameraObject.AddComponent<ShakeCamera>();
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

	GameObject &backdrop = world.CreateObject("Backdrop");
	backdrop.transform().SetPosition(camera.startPosition + camera.backdropOffset);
	backdrop.AddComponent<CamFollow>().targetTranfrom = &cameraObject.transform();

	GameObject &input = world.CreateObject("InputManager");
	InputManager &manager = input.AddComponent<InputManager>();
	manager.keyboardTilt = controls.keyboardTilt;
	manager.stickDeadZone = controls.stickDeadZone;
}
