// SPDX-License-Identifier: MIT
#include "platform/Transform.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SameBits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace {
	float Wrap360(float degrees)
	{
		float wrapped = std::fmod(degrees, 360.f);
		if(wrapped < 0.f)
			wrapped += 360.f;
		// fmod can give 360 - tiny, which reads back as 360 after rounding; fold it to 0.
		return wrapped >= 360.f ? 0.f : wrapped;
	}

	// Stamps are unique across every transform, so a stamp seen once never comes back, even
	// from a transform freed and made again at the same address. Each thread takes them from a
	// block of its own, so that a composition costs no locked operation but one in a block's worth.
	std::atomic<uint64_t> lastStamp{0};
	constexpr uint64_t STAMP_BLOCK = 1 << 16;
	thread_local uint64_t nextStamp = 0, stampBlockEnd = 0; // the thread's block, end excluded

	uint64_t NewStamp()
	{
		if(nextStamp == stampBlockEnd)
		{
			nextStamp = lastStamp.fetch_add(STAMP_BLOCK, std::memory_order_relaxed) + 1;
			stampBlockEnd = nextStamp + STAMP_BLOCK;
		}
		return nextStamp++;
	}

	// Read-only stretches are numbered across threads, and each thread has its own open one
	// (0: none), so a cache checked in one stretch is never taken as checked in another.
	std::atomic<uint64_t> lastStretch{0};
	thread_local uint64_t openStretch = 0;
} // namespace

Transform::ReadOnlyStretch::ReadOnlyStretch() : isOuter(openStretch == 0)
{
	if(isOuter)
		openStretch = lastStretch.fetch_add(1, std::memory_order_relaxed) + 1;
}

Transform::ReadOnlyStretch::~ReadOnlyStretch()
{
	if(isOuter)
		openStretch = 0;
}

uint64_t Transform::Refresh() const
{
	// Nothing has been written since this stretch checked the cache (and its parents').
	if(openStretch != 0 && cache.checkedIn == openStretch)
		return cache.stamp;
	cache.checkedIn = openStretch;
	const uint64_t parentStamp = parent ? parent->Refresh() : 0;
	if(cache.stamp != 0 && cache.parent == parent && cache.parentStamp == parentStamp &&
	   SameBits(cache.localRotation, localRotation) && SameBits(cache.localPosition, localPosition) &&
	   SameBits(cache.localScale, localScale))
		return cache.stamp;
	cache.localPosition = localPosition;
	cache.localRotation = localRotation;
	cache.localScale = localScale;
	cache.parent = parent;
	cache.parentStamp = parentStamp;
	cache.rotation = parent ? parent->cache.rotation * localRotation : localRotation;
	cache.scale = parent ? parent->cache.scale * localScale : localScale;
	cache.hasPosition = false;
	cache.stamp = NewStamp();
	return cache.stamp;
}

glm::quat Transform::FromEuler(const glm::vec3 &degrees)
{
	const glm::vec3 r = glm::radians(degrees);
	const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0.f, 1.f, 0.f));
	const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1.f, 0.f, 0.f));
	const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0.f, 0.f, 1.f));
	// Roll is applied first, yaw last.
	return yaw * pitch * roll;
}

glm::vec3 Transform::ToEuler(const glm::quat &q)
{
	// Inverse of yaw * pitch * roll: R = Ry Rx Rz. Element (row 1, col 2) of R is -sin(pitch).
	const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
	// glm matrices are column-major: m[col][row].
	const float sinPitch = std::clamp(-m[2][1], -1.f, 1.f);
	float pitch = std::asin(sinPitch);
	float yaw, roll;
	if(std::abs(sinPitch) < 0.9999f)
	{
		yaw = std::atan2(m[2][0], m[2][2]);
		roll = std::atan2(m[0][1], m[1][1]);
	}
	else
	{
		// Gimbal lock: fold the roll into the yaw.
		yaw = std::atan2(-m[0][2], m[0][0]);
		roll = 0.f;
	}
	return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

glm::vec3 Transform::Position() const
{
	if(!parent)
		return localPosition;
	Refresh();
	if(!cache.hasPosition)
	{
		cache.position = parent->TransformPoint(localPosition);
		cache.hasPosition = true;
	}
	return cache.position;
}

void Transform::SetPosition(const glm::vec3 &position)
{
	localPosition = parent ? parent->InverseTransformPoint(position) : position;
}

glm::quat Transform::Rotation() const
{
	if(!parent)
		return localRotation;
	Refresh();
	return cache.rotation;
}

Transform::Placement Transform::WorldPlacement() const
{
	// Position() refreshes the cache, which then holds the rotation Rotation() would give.
	const glm::vec3 position = Position();
	return {position, parent ? cache.rotation : localRotation};
}

void Transform::SetRotation(const glm::quat &rotation)
{
	localRotation = parent ? glm::inverse(parent->Rotation()) * rotation : rotation;
}

glm::vec3 Transform::LossyScale() const
{
	if(!parent)
		return localScale;
	Refresh();
	return cache.scale;
}

glm::vec3 Transform::EulerAngles() const
{
	return ToEuler(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3 &degrees)
{
	SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::LocalEulerAngles() const
{
	return ToEuler(localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3 &degrees)
{
	localRotation = FromEuler(degrees);
}

void Transform::Translate(const glm::vec3 &offset, Space space)
{
	SetPosition(Position() + (space == Space::Self ? Rotation() * offset : offset));
}

void Transform::Rotate(const glm::vec3 &eulerDegrees, Space space)
{
	Rotate(FromEuler(eulerDegrees), space);
}

void Transform::Rotate(const glm::quat &delta, Space space)
{
	if(space == Space::Self)
		localRotation = localRotation * delta;
	else if(!parent)
		localRotation = delta * localRotation;
	else
	{
		// SetRotation(delta * Rotation()) with the parent's rotation worked out once.
		const glm::quat parentRotation = parent->Rotation();
		localRotation = glm::inverse(parentRotation) * (delta * (parentRotation * localRotation));
	}
}

const glm::quat &Transform::KeptTurn::Of(const glm::vec3 &newDegrees)
{
	if(!isMade || !SameBits(newDegrees, degrees))
	{
		degrees = newDegrees;
		turn = FromEuler(newDegrees);
		isMade = true;
	}
	return turn;
}

glm::vec3 Transform::KeptPoint::Of(const Transform &transform, const glm::vec3 &localPoint)
{
	const Transform *level = &transform;
	glm::vec3 point = localPoint;
	for(Level &kept : levels)
	{
		if(!kept.isMade || !SameBits(kept.rotation, level->localRotation) ||
		   !SameBits(kept.scale, level->localScale) || !SameBits(kept.point, point))
		{
			kept.rotation = level->localRotation;
			kept.scale = level->localScale;
			kept.point = point;
			kept.turned = level->localRotation * (level->localScale * point);
			kept.isMade = true;
		}
		// As TransformPoint composes a level.
		point = level->localPosition + kept.turned;
		level = level->parent;
		if(!level)
			return point;
	}
	// The levels above, composed as TransformPoint composes them. A level that neither turns
	// nor scales (a pool or a folder the cars are kept under) turns a finite point with no zero
	// in it into itself: its turn adds only zeros to each component and its scale multiplies by
	// one. A zero could change sign and a non-finite one become NaN, so those are composed.
	static constexpr glm::quat STILL{1.f, 0.f, 0.f, 0.f};
	static constexpr glm::vec3 UNIT{1.f};
	for(; level; level = level->parent)
	{
		const bool isPlain = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) &&
		                     point.x != 0.f && point.y != 0.f && point.z != 0.f;
		if(isPlain && SameBits(level->localRotation, STILL) && SameBits(level->localScale, UNIT))
			point = level->localPosition + point;
		else
			point = level->localPosition + level->localRotation * (level->localScale * point);
	}
	return point;
}

Transform::WorldTurn::WorldTurn(const Transform &parent, const glm::quat &delta)
    : parent(&parent), delta(delta), parentRotation(parent.Rotation()),
      inverseParentRotation(glm::inverse(parentRotation))
{
}

void Transform::WorldTurn::Apply(Transform &child) const
{
	if(child.parent != parent)
	{
		child.Rotate(delta, Space::World);
		return;
	}
	// As Rotate(delta, Space::World) composes it.
	child.localRotation = inverseParentRotation * (delta * (parentRotation * child.localRotation));
}

void Transform::LookAt(const glm::vec3 &worldPoint, const glm::vec3 &worldUp)
{
	const glm::vec3 direction = worldPoint - Position();
	if(glm::length(direction) < 1e-6f)
		return;
	const glm::vec3 forward = glm::normalize(direction);
	glm::vec3 right = glm::cross(worldUp, forward);
	if(glm::length(right) < 1e-6f)
		right = glm::vec3(1.f, 0.f, 0.f);
	right = glm::normalize(right);
	const glm::vec3 up = glm::cross(forward, right);
	SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

glm::mat4 Transform::LocalToWorldMatrix() const
{
	glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
	                  glm::scale(glm::mat4(1.f), localScale);
	return parent ? parent->LocalToWorldMatrix() * local : local;
}

glm::vec3 Transform::TransformPoint(const glm::vec3 &localPoint) const
{
	const glm::vec3 inParent = localPosition + localRotation * (localScale * localPoint);
	return parent ? parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3 &worldPoint) const
{
	const glm::vec3 inParent = parent ? parent->InverseTransformPoint(worldPoint) : worldPoint;
	const glm::vec3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
	return {localScale.x != 0.f ? unrotated.x / localScale.x : 0.f,
	        localScale.y != 0.f ? unrotated.y / localScale.y : 0.f,
	        localScale.z != 0.f ? unrotated.z / localScale.z : 0.f};
}

glm::vec3 Transform::TransformDirection(const glm::vec3 &localDirection) const
{
	return Rotation() * localDirection;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3 &worldDirection) const
{
	return glm::inverse(Rotation()) * worldDirection;
}

void Transform::SetParent(Transform *newParent, bool keepWorld)
{
	if(newParent == parent)
		return;
	if(newParent && (newParent == this || newParent->IsChildOf(*this)))
	{
		Log::Error("cannot parent '" + owner->name + "' under its own child '" + newParent->owner->name +
		           "'");
		return;
	}
	const glm::vec3 worldPosition = Position();
	const glm::quat worldRotation = Rotation();
	const glm::vec3 worldScale = LossyScale();
	if(parent)
		std::erase(parent->children, this);
	parent = newParent;
	if(parent)
		parent->children.push_back(this);
	if(keepWorld)
	{
		SetPosition(worldPosition);
		SetRotation(worldRotation);
		const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.f);
		localScale = {parentScale.x != 0.f ? worldScale.x / parentScale.x : worldScale.x,
		              parentScale.y != 0.f ? worldScale.y / parentScale.y : worldScale.y,
		              parentScale.z != 0.f ? worldScale.z / parentScale.z : worldScale.z};
	}
	owner->OnParentChanged();
}

Transform *Transform::Find(std::string_view path) const
{
	const Transform *current = this;
	while(!path.empty())
	{
		const size_t slash = path.find('/');
		const std::string_view part = path.substr(0, slash);
		const Transform *next = nullptr;
		for(const Transform *child : current->children)
			if(child->owner->name == part)
			{
				next = child;
				break;
			}
		if(!next)
			return nullptr;
		current = next;
		path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
	}
	return current == this ? nullptr : const_cast<Transform *>(current);
}

Transform *Transform::Root()
{
	Transform *root = this;
	while(root->parent)
		root = root->parent;
	return root;
}

bool Transform::IsChildOf(const Transform &ancestor) const
{
	for(const Transform *t = parent; t; t = t->parent)
		if(t == &ancestor)
			return true;
	return false;
}
