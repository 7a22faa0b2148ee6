// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Ray.h"

class Camera;
class Transform;

// Drag to turn the garage's car: on the showroom's camera rig. Until the player first drags, the
// model (childCar) turns slowly by itself; while the primary button is held on a car, vertical
// pointer motion pitches the rig (kept between 315 and 355 degrees) and horizontal motion turns
// the model; on release the motion runs on and slows to a stop.
class ViewCar : public Component {
public:
	Ref<Transform> childCar; // the model it turns about its vertical axis
	Ref<Camera> uiCam;       // the camera whose view the pointer is in

	float Speed() const { return speed; }
	bool CanRotate() const { return canRotate; }

	Routine RotateCar();     // 2 degrees per second while canRotate
	Routine DecreaseSpeed(); // the remembered motion, slowing by 1 per second

protected:
	void Start() override;
	void Update() override;

private:
	// Pitches the rig by v x speed within the limits and turns the model by -h x speed.
	void Turn(float v, float h);

	float speed = 0.f;
	float targetXRotation = 0.f; // the last vertical motion
	float targetYRotation = 0.f; // the last horizontal motion
	float xRotation = 0.f;       // degrees, the rig's pitch
	bool canRotate = false;
	bool canMove = false;
	Ray ray;
	RaycastHit hit;
};
