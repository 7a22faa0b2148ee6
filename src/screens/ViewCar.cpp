// SPDX-License-Identifier: MIT
#include "screens/ViewCar.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace {
	constexpr float IDLE_TURN_RATE = 2.f; // degrees per second of the model before the first drag
	constexpr float DRAG_SPEED = 1.5f;    // degrees per unit of pointer motion
	constexpr float LOWEST_PITCH = 315.f; // degrees: the rig's pitch is kept within these
	constexpr float HIGHEST_PITCH = 355.f;
	constexpr float FOLLOW_UP_LIMIT = 316.f;   // degrees: below this a downward drag is refused
	constexpr float FOLLOW_DOWN_LIMIT = 354.f; // above this an upward drag is refused
	constexpr float MOVE_THRESHOLD = .1f;      // pointer motion per frame that counts as a drag
	constexpr float PICK_DISTANCE = 100.f;     // m
	constexpr int PRIMARY_BUTTON = 0;
} // namespace

void ViewCar::Start()
{
	canRotate = true;
	StartRoutine("RotateCar", RotateCar());
}

Routine ViewCar::RotateCar()
{
	while(canRotate)
	{
		if(Transform *model = childCar.Get())
			model->Rotate({0.f, IDLE_TURN_RATE * world().time.DeltaTime(), 0.f}, Space::Self);
		co_await NextFrame{};
	}
}

void ViewCar::Turn(float v, float h)
{
	if((xRotation >= FOLLOW_UP_LIMIT && v < 0.f) || (xRotation <= FOLLOW_DOWN_LIMIT && v > 0.f))
		transform().Rotate({v * speed, 0.f, 0.f}, Space::Self);
	if(Transform *model = childCar.Get())
		model->Rotate({0.f, -h * speed, 0.f}, Space::Self);
}

void ViewCar::Update()
{
	glm::vec3 angles = transform().LocalEulerAngles();
	xRotation = std::clamp(angles.x, LOWEST_PITCH, HIGHEST_PITCH);
	angles.x = xRotation;
	transform().SetLocalEulerAngles(angles);

	const Input &input = world().input;
	const float v = input.GetAxis("Mouse Y");
	const float h = input.GetAxis("Mouse X");
	bool isOnCar = false;
	if(Camera *camera = uiCam.Get())
	{
		ray = camera->ScreenPointToRay(camera->CanvasToScreenPoint(input.MousePosition()));
		isOnCar = world().physics().Raycast(ray.origin, ray.direction, hit, PICK_DISTANCE) && hit.transform &&
		          hit.transform->gameObject().CompareTag("Car");
	}
	if(input.GetMouseButton(PRIMARY_BUTTON) && isOnCar)
	{
		canRotate = false;
		speed = DRAG_SPEED;
		if(canMove)
		{
			Turn(v, h);
			targetYRotation = h;
			targetXRotation = v;
		}
	}
	canMove = std::fabs(v) > MOVE_THRESHOLD || std::fabs(h) > MOVE_THRESHOLD;
	if(input.GetMouseButtonUp(PRIMARY_BUTTON))
		StartRoutine("DecreseSpeed", DecreaseSpeed());
}

Routine ViewCar::DecreaseSpeed()
{
	while(speed > 0.f)
	{
		speed -= world().time.DeltaTime();
		Turn(targetXRotation, targetYRotation);
		co_await NextFrame{};
	}
	speed = 0.f;
}
