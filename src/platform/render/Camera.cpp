// SPDX-License-Identifier: MIT
#include "platform/render/Camera.h"

#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasScaler.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {
	Registry<Camera> enabledCameras;
	StaticReset resetCameras{[] { enabledCameras.Clear(); }};

	// The runtime's axes are left-handed with the camera looking along +z; OpenGL's view
	// space is right-handed looking along -z. Negating z turns one into the other.
	const glm::mat4 FLIP_Z = glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f));
} // namespace

Camera::~Camera()
{
	enabledCameras.Remove(registrySlot);
}

void Camera::SetPixelSize(glm::ivec2 size)
{
	if(size.x > 0 && size.y > 0)
		pixelSize = size;
}

glm::mat4 Camera::ViewMatrix() const
{
	// Scale is left out: a camera on a scaled parent still sees undistorted.
	const glm::mat4 placement =
	    glm::translate(glm::mat4(1.f), transform().Position()) * glm::mat4_cast(transform().Rotation());
	return FLIP_Z * glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix() const
{
	return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3 &worldPoint) const
{
	const glm::vec4 view = ViewMatrix() * glm::vec4(worldPoint, 1.f);
	const glm::vec4 clip = ProjectionMatrix() * view;
	// The distance in front is -z in OpenGL's view space; w equals it for a perspective
	// projection, so dividing by it mirrors points behind the camera, as documented.
	const float distance = -view.z;
	if(clip.w == 0.f)
		return {.5f, .5f, distance};
	const glm::vec2 ndc = glm::vec2(clip) / clip.w;
	return {ndc.x * .5f + .5f, ndc.y * .5f + .5f, distance};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3 &worldPoint) const
{
	const glm::vec3 viewport = WorldToViewportPoint(worldPoint);
	return {viewport.x * static_cast<float>(pixelSize.x), viewport.y * static_cast<float>(pixelSize.y),
	        viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3 &viewportPoint) const
{
	// In the camera's own axes a viewport point at distance z lies on the frustum's
	// cross-section at z, whose half-height is z * tan(fov / 2).
	const float halfHeight = std::tan(glm::radians(fieldOfView) * .5f);
	const glm::vec3 local((viewportPoint.x * 2.f - 1.f) * halfHeight * Aspect() * viewportPoint.z,
	                      (viewportPoint.y * 2.f - 1.f) * halfHeight * viewportPoint.z, viewportPoint.z);
	return transform().Position() + transform().Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3 &screenPoint) const
{
	return ViewportToWorldPoint({screenPoint.x / static_cast<float>(pixelSize.x),
	                             screenPoint.y / static_cast<float>(pixelSize.y), screenPoint.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2 &viewportPoint) const
{
	const float halfHeight = std::tan(glm::radians(fieldOfView) * .5f);
	const glm::vec3 local((viewportPoint.x * 2.f - 1.f) * halfHeight * Aspect(),
	                      (viewportPoint.y * 2.f - 1.f) * halfHeight, 1.f);
	Ray ray;
	ray.direction = glm::normalize(transform().Rotation() * local);
	ray.origin = transform().Position() + transform().Rotation() * (local * nearClipPlane);
	return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2 &screenPoint) const
{
	return ViewportPointToRay(screenPoint / glm::vec2(pixelSize));
}

glm::vec2 Camera::CanvasToScreenPoint(const glm::vec2 &canvasPoint) const
{
	const CanvasScaler scaler(pixelSize.x, pixelSize.y);
	const glm::vec2 window = scaler.ToWindow(canvasPoint);
	return {window.x, static_cast<float>(pixelSize.y) - window.y};
}

Camera *Camera::Main()
{
	Camera *tagged = nullptr;
	Camera *lowest = nullptr;
	for(Camera *camera : enabledCameras.Items())
	{
		if(camera->gameObject().CompareTag("MainCamera") && (!tagged || camera->depth < tagged->depth))
			tagged = camera;
		if(!lowest || camera->depth < lowest->depth)
			lowest = camera;
	}
	return tagged ? tagged : lowest;
}

const std::vector<Camera *> &Camera::Enabled()
{
	return enabledCameras.Items();
}

void Camera::OnEnable()
{
	enabledCameras.Add(*this, registrySlot);
}

void Camera::OnDisable()
{
	enabledCameras.Remove(registrySlot);
}
