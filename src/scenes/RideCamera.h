// SPDX-License-Identifier: MIT
#pragma once

#include <glm/glm.hpp>

class World;
class GameObject;

// The scene values of a road level's follow camera, from content/camera.json.
struct CameraContent {
	// SmoothFollow1.
	float distance = 9.f;                    // world units behind the followed marker
	float height = 3.5f;                     // world units above it
	float heightDamping = 2.f;               // 1/s
	float rotationDamping = 3.f;             // 1/s
	glm::vec3 startPosition{0.f, 5.f, -9.f}; // world units; where the camera stands before its first frame

	// The lens (the Camera), under the level camera object.
	float lensPitch = 10.f;      // degrees the lens looks down; the camera object itself stays level
	float fieldOfView = 60.f;    // degrees, vertical
	float nearClipPlane = 0.3f;  // world units
	float farClipPlane = 1200.f; // world units; beyond the traffic spawned ahead

	// The vibration clip played on the lens by the trigger "isCameraVibrate".
	float vibrationDuration = 0.35f;                 // s
	glm::vec3 vibrationAmplitude{0.25f, 0.15f, 0.f}; // world units of the first swing
	float vibrationFrequency = 12.f;                 // swings each way per second

	// ShakeCamera.
	glm::vec3 maxNormalShakeThresh{0.1f, 0.05f, 0.1f}; // world units
	glm::vec3 maxCollideShakeThresh{0.6f, 0.3f, 0.6f}; // world units
	float normalShakeSpeed = 0.2f;                     // s
	float collideShakeSpeed = 0.1f;                    // s

	// The backdrop that travels along the road with the camera (CamFollow).
	glm::vec3 backdropOffset{0.f, 0.f, 400.f}; // world units from the camera's start

	// The views the Camera action steps through besides the follow camera (CameraViews).
	glm::vec3 chaseOffset{0.f, 2.5f, -7.f}; // world units from the follow camera
	float chasePitch = 12.f;                // degrees the lens looks down
	float chaseFieldOfView = 55.f;          // degrees, vertical
	float bumperHeight = 0.6f;              // world units above the player car's root
	float bumperAhead = 0.2f;               // world units ahead of the front of its body
	float bumperPitch = 2.f;                // degrees the lens looks down
	float bumperFieldOfView = 70.f;         // degrees, vertical
};

// The scene values of a road level's steering input, from content/controls.json.
struct ControlsContent {
	float keyboardTilt = 0.3f;   // g of virtual tilt for a fully pushed key or stick in "Tilt"
	float stickDeadZone = 0.15f; // |axis| below this is a resting stick
};

// Reads content/camera.json. A missing file, a malformed document, an unknown key or a
// missing field is logged with the file name and the key path; the fields not read keep
// the defaults above.
CameraContent LoadCameraContent();
// Reads content/controls.json, with the same reporting.
ControlsContent LoadControlsContent();

// What a road level adds for its camera and steering: the level's "MainCamera" (SmoothFollow1,
// level, at startPosition) with its child "CrashView" (CrashView), below it "ViewMount" (CameraViews,
// the stored view) and below that "CameraLens"
// (tag "MainCamera", the Camera, pitched down, the ShakeCamera and the CameraVibration with the
// content's clip, wired as the camera's cameraVibration), the "Backdrop" (CamFollow tracking the camera), and
// the "InputManager". The camera creates the player car when it wakes: build the level's race car templates
// and the ambulance first, and call this inside the level builder's World::Batch. ambulanceTemplate is the
// daily ride's vehicle (the camera's playerAmbulance); without it a daily ride logs an error and drives the
// garage car.
void BuildRideCameraAndInput(World &world, const CameraContent &camera, const ControlsContent &controls,
                             GameObject *ambulanceTemplate = nullptr);
