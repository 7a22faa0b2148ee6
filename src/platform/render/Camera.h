// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/render/Ray.h"
#include "platform/render/Registry.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

enum class CameraClear {
	Sky,        // the sky gradient of the level's RenderSettings (a solid clearColor without one)
	SolidColor, // clearColor
	DepthOnly,  // keeps what cameras of lower depth drew: an overlay camera
};

// A perspective view of the scene from its object's placement, looking along the object's
// forward axis (+z) with its up (+y). The renderer draws every enabled camera in increasing
// `depth`. The main camera (Camera::Main) is the enabled camera on an active object tagged
// "MainCamera", or failing that the enabled camera of lowest depth; its projections work
// headless too, for a pixel size of 1280 x 720 until the renderer reports the window's.
//
// Screen points are in pixels with the origin at the bottom-left of the window; viewport
// points run 0-1 over the window, origin bottom-left; the z of either is the distance in m
// in front of the camera, along its forward axis. Canvas points are the UI canvas's units
// (CanvasScaler.h), which is what touches and the mouse report.
class Camera : public Component {
public:
	~Camera() override;

	float fieldOfView = 60.f;    // degrees, vertical, 1 to 179
	float nearClipPlane = .3f;   // m, above 0
	float farClipPlane = 1000.f; // m, beyond nearClipPlane
	CameraClear clearFlags = CameraClear::Sky;
	glm::vec4 clearColor{.19f, .3f, .47f, 1.f};
	float depth = 0.f; // drawing order among cameras: higher is drawn later, on top

	// The window size in pixels the projections assume; set by the renderer every frame.
	// A size that is not positive is ignored (a minimised window).
	void SetPixelSize(glm::ivec2 size);
	glm::ivec2 PixelSize() const { return pixelSize; }
	float Aspect() const { return static_cast<float>(pixelSize.x) / static_cast<float>(pixelSize.y); }

	// World space to the camera's view space, in OpenGL's convention (looking down -z), and
	// the perspective projection from view space to clip space.
	glm::mat4 ViewMatrix() const;
	glm::mat4 ProjectionMatrix() const;

	// A world point as a screen point / viewport point. A point behind the camera gets a
	// negative z (and mirrored x and y, so only use x and y when z > 0).
	glm::vec3 WorldToScreenPoint(const glm::vec3 &worldPoint) const;
	glm::vec3 WorldToViewportPoint(const glm::vec3 &worldPoint) const;
	// The world point at a viewport / screen position, z m in front of the camera.
	glm::vec3 ViewportToWorldPoint(const glm::vec3 &viewportPoint) const;
	glm::vec3 ScreenToWorldPoint(const glm::vec3 &screenPoint) const;
	// The ray from the near plane through a screen point / viewport point, for ray casts
	// (picking a car on the turntable).
	Ray ScreenPointToRay(const glm::vec2 &screenPoint) const;
	Ray ViewportPointToRay(const glm::vec2 &viewportPoint) const;
	// A canvas point (a touch, the mouse) as a screen point of this camera's window.
	glm::vec2 CanvasToScreenPoint(const glm::vec2 &canvasPoint) const;

	// The main camera of the current World, or null if no camera is enabled.
	static Camera *Main();
	// Every camera enabled on an active object, in no particular order.
	static const std::vector<Camera *> &Enabled();

protected:
	void OnEnable() final;
	void OnDisable() final;

private:
	glm::ivec2 pixelSize{1280, 720};
	RegistrySlot registrySlot;
};
