// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/render/Registry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

// One pose of a clip: an offset from the object's own placement at a time into the clip.
struct AnimationKey {
	float time = 0.f;           // s from the clip's start
	glm::vec3 position{0.f};    // m, along the object's own axes
	glm::vec3 eulerAngles{0.f}; // degrees, turned after the local rotation
	glm::vec3 scale{1.f};       // multiplies the local scale
};

// A short procedural motion (a camera jolt, a bouncing badge): keys blended linearly.
struct AnimationClip {
	std::string name;
	std::vector<AnimationKey> keys; // in increasing time; the last key's time is the length
	bool isLooping = false;

	float Length() const { return keys.empty() ? 0.f : keys.back().time; }
	// The pose at time t (s; looped or held at the ends); the rest pose without keys.
	AnimationKey Sample(float t) const;
};

// What starts a clip: firing the trigger `parameter` plays `clip` once; a bool `parameter`
// plays it (looping) while true and returns to rest when false.
struct AnimatorTransition {
	std::string parameter;
	std::string clip;
	bool isBool = false;
};

// Plays named clips on its object in response to triggers and bools set by the game
// (SetTrigger("isCameraVibrate")). No skeletons: a clip only offsets the object's own
// placement, and the offset is applied when drawing, on top of wherever game code puts
// the object, so an animated follow camera still follows. Runs in game time: a pause
// freezes a clip halfway. The parameters stay readable for tests and snapshots.
class Animator : public Component {
public:
	~Animator() override;

	std::vector<AnimationClip> clips;
	std::vector<AnimatorTransition> transitions;

	// Sets the trigger; the next Update consumes it by starting the clip of its transition.
	// A trigger without a transition stays set until ResetTrigger.
	void SetTrigger(std::string_view name);
	void ResetTrigger(std::string_view name);
	bool IsTriggerSet(std::string_view name) const;
	// How many times SetTrigger(name) has been called on this animator.
	int TriggerCount(std::string_view name) const;
	void SetBool(std::string_view name, bool value);
	bool GetBool(std::string_view name) const; // false if never set

	// Starts the named clip from its beginning at once; an unknown name logs an error.
	void Play(std::string_view clipName);
	// Returns to rest: no clip, no offset.
	void StopPlayback();
	// The clip playing, empty at rest; the time into it, s.
	const std::string &CurrentClip() const { return currentClip; }
	float ClipTime() const { return clipTime; }
	bool IsPlaying() const { return !currentClip.empty(); }

	// The offset of the current pose, as a matrix applied in the object's own space (the
	// identity at rest); the renderer puts it between the object's local placement and
	// its children.
	glm::mat4 PoseOffset() const;
	const AnimationKey &Pose() const { return pose; }

	// Advances by dt s of game time and follows transitions; Update calls it.
	void Advance(float dt);

	// Every animator enabled on an active object, in no particular order.
	static const std::vector<Animator *> &Enabled();

protected:
	void OnEnable() final;
	void OnDisable() final;
	void Update() override;

private:
	struct Parameter {
		std::string name;
		bool isSet = false; // trigger pending, or bool value
		bool isBool = false;
		int count = 0; // triggers fired
	};
	Parameter *Find(std::string_view name);
	const Parameter *Find(std::string_view name) const;
	Parameter &Get(std::string_view name, bool isBool);
	const AnimationClip *FindClip(std::string_view name) const;

	std::vector<Parameter> parameters;
	std::string currentClip;
	float clipTime = 0.f;
	AnimationKey pose;
	RegistrySlot registrySlot;
};
