// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <glm/glm.hpp>

class Camera;
class CrashView;
class SmoothFollow1;

// The views a player steps through in a ride with the Camera action (C, the controller's Y):
// the follow camera as the rules place it, a far chase view further back and higher, and a
// bumper view low at the player car's nose. It sits between the crash view and the lens and
// only moves what is drawn: the follow camera's own position, which the rules measure, is the
// same in every view. While the crash view holds the wreck in sight it leaves its pose alone, so
// the crash move and the summary's start from the view the player had. The choice is kept in
// the store under "CameraView" and comes back with the next ride.
class CameraViews : public Component {
public:
	enum class View { Follow, Chase, Bumper };
	static constexpr int VIEW_COUNT = 3;

	// Where each view puts the lens, and how it looks (from content/camera.json).
	struct Settings {
		float followPitch = 10.f;               // degrees down: the lens as the follow camera has it
		float followFieldOfView = 60.f;         // degrees, vertical
		glm::vec3 chaseOffset{0.f, 2.5f, -7.f}; // world units from the follow camera
		float chasePitch = 12.f;                // degrees down
		float chaseFieldOfView = 55.f;          // degrees, vertical
		float bumperHeight = 0.6f;              // world units above the car's root
		float bumperAhead = 0.2f;               // world units ahead of the front of its body
		float bumperPitch = 2.f;                // degrees down
		float bumperFieldOfView = 70.f;         // degrees, vertical
	};

	Settings settings;
	Ref<SmoothFollow1> follow; // the follow camera, whose player car the bumper view rides on
	Ref<CrashView> crashView;  // the crash view above this object
	Ref<Camera> lens;          // the lens below it, whose field of view the views set

	View CurrentView() const { return view; }
	// The view's name in the snapshot and on screen: "Follow", "Chase", "Bumper".
	static const char *ViewName(View view);
	// Puts the next view in place and stores the choice.
	void Next();
	// Puts a view in place and stores the choice.
	void Show(View next);

protected:
	void Awake() override;
	void LateUpdate() override;

private:
	// Places this object and the lens for the current view.
	void Place();

	View view = View::Follow;
};
