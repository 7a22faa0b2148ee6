// SPDX-License-Identifier: MIT
#include "platform/render/Animator.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace {
	Registry<Animator> enabledAnimators;
	StaticReset resetAnimators{[] { enabledAnimators.Clear(); }};

	// Angles blend per component as plain numbers, not along the shortest turn: from 350 to 10
	// degrees, the halfway value is 180.
	AnimationKey Blend(const AnimationKey &a, const AnimationKey &b, float t)
	{
		AnimationKey key;
		key.time = a.time + (b.time - a.time) * t;
		key.position = glm::mix(a.position, b.position, t);
		key.eulerAngles = glm::mix(a.eulerAngles, b.eulerAngles, t);
		key.scale = glm::mix(a.scale, b.scale, t);
		return key;
	}

	AnimationKey SampleKeys(const std::vector<AnimationKey> &keys, float t, bool isLooping)
	{
		if(keys.empty())
			return {};
		const float length = keys.back().time;
		if(isLooping && length > 0.f)
		{
			// With a length of 2 s, t = 5 samples 1 s. fmod keeps the sign, so -0.5 needs the
			// added length to become 1.5. An exact multiple of the length lands on 0, the start.
			t = std::fmod(t, length);
			if(t < 0.f)
				t += length;
		}
		// Besides holding the first pose, this ensures that t lies past keys[i - 1] whenever the
		// loop below tests keys[i].
		if(t <= keys.front().time)
			return keys.front();
		for(size_t i = 1; i < keys.size(); ++i)
			if(t <= keys[i].time)
			{
				const float span = keys[i].time - keys[i - 1].time;
				// Keys at 1 s and 3 s with t = 1.5 give a weight of 0.25. Two keys sharing a time
				// make a jump: t at that time gives the first, just after it blends from the
				// second.
				return Blend(keys[i - 1], keys[i], span > 0.f ? (t - keys[i - 1].time) / span : 1.f);
			}
		return keys.back();
	}
} // namespace

AnimationKey AnimationClip::Sample(float t) const
{
	return SampleKeys(keys, t, isLooping);
}

Animator::~Animator()
{
	// Enabled() hands out raw pointers, so a destroyed animator must not stay listed.
	enabledAnimators.Remove(registrySlot);
}

Animator::Parameter *Animator::Find(std::string_view name)
{
	for(Parameter &parameter : parameters)
		if(parameter.name == name)
			return &parameter;
	return nullptr;
}

const Animator::Parameter *Animator::Find(std::string_view name) const
{
	for(const Parameter &parameter : parameters)
		if(parameter.name == name)
			return &parameter;
	return nullptr;
}

// The reference points into the parameters vector, and a later call that adds a name may move it,
// so use it at once.
Animator::Parameter &Animator::Get(std::string_view name, bool isBool)
{
	Parameter *parameter = Find(name);
	if(!parameter)
	{
		parameters.push_back({std::string(name), false, isBool, 0});
		parameter = &parameters.back();
	}
	if(parameter->isBool != isBool)
		Log::Warning("animator on " + gameObject().Path() + ": '" + std::string(name) + "' is used as " +
		             (isBool ? "a bool" : "a trigger") + " and as " + (isBool ? "a trigger" : "a bool"));
	// The latest use decides the kind; the set flag and the count carry over.
	parameter->isBool = isBool;
	return *parameter;
}

const AnimationClip *Animator::FindClip(std::string_view name) const
{
	for(const AnimationClip &clip : clips)
		if(clip.name == name)
			return &clip;
	return nullptr;
}

void Animator::SetTrigger(std::string_view name)
{
	Parameter &trigger = Get(name, false);
	trigger.isSet = true;
	++trigger.count;
}

void Animator::ResetTrigger(std::string_view name)
{
	if(Parameter *trigger = Find(name); trigger && !trigger->isBool)
		trigger->isSet = false;
}

bool Animator::IsTriggerSet(std::string_view name) const
{
	const Parameter *trigger = Find(name);
	return trigger && !trigger->isBool && trigger->isSet;
}

int Animator::TriggerCount(std::string_view name) const
{
	const Parameter *trigger = Find(name);
	return trigger ? trigger->count : 0;
}

void Animator::SetBool(std::string_view name, bool value)
{
	Get(name, true).isSet = value;
}

bool Animator::GetBool(std::string_view name) const
{
	const Parameter *parameter = Find(name);
	return parameter && parameter->isBool && parameter->isSet;
}

void Animator::Play(std::string_view clipName)
{
	const AnimationClip *clip = FindClip(clipName);
	if(!clip)
	{
		Log::Error("animator on " + gameObject().Path() + " has no clip named '" + std::string(clipName) +
		           "'; add it to its clips");
		return;
	}
	currentClip = clip->name;
	clipTime = 0.f;
	// Sampled here so that the first key's pose applies even before the next Advance().
	pose = clip->Sample(0.f);
}

void Animator::StopPlayback()
{
	currentClip.clear();
	clipTime = 0.f;
	pose = {};
}

glm::mat4 Animator::PoseOffset() const
{
	if(!IsPlaying())
		return glm::mat4(1.f);
	// Applied right to left: scale, then turn, then shift, so the shift is neither scaled nor
	// turned.
	return glm::translate(glm::mat4(1.f), pose.position) *
	       glm::mat4_cast(Transform::FromEuler(pose.eulerAngles)) * glm::scale(glm::mat4(1.f), pose.scale);
}

void Animator::Advance(float dt)
{
	bool isHeldByBool = false;
	for(const AnimatorTransition &transition : transitions)
	{
		Parameter *parameter = Find(transition.parameter);
		if(!parameter || parameter->isBool != transition.isBool)
			continue;
		if(transition.isBool)
		{
			// Plays only on a change of clip; restarting on every update would pin the clip at its
			// start.
			if(parameter->isSet && currentClip != transition.clip)
				Play(transition.clip);
			else if(!parameter->isSet && currentClip == transition.clip)
				StopPlayback();
			// Compared after Play(), which leaves currentClip alone when the clip is unknown, so a
			// failed start holds nothing.
			isHeldByBool = isHeldByBool || (parameter->isSet && currentClip == transition.clip);
		}
		else if(parameter->isSet)
		{
			// Consumed as it starts its clip, so one SetTrigger plays the clip once.
			parameter->isSet = false;
			Play(transition.clip);
		}
	}
	if(!IsPlaying())
		return;
	// Looked up by name each time, since clips is public and may have changed since Play().
	const AnimationClip *clip = FindClip(currentClip);
	if(!clip)
	{
		StopPlayback();
		return;
	}
	// Negative steps count as zero. The time is not wrapped here, so for a looping clip ClipTime()
	// can exceed Length(); SampleKeys() does the wrapping.
	clipTime += std::max(0.f, dt);
	// Ending returns to rest rather than holding the last key: with a length of 0.5 s, 0.48 + 0.03
	// stops it. A clip without keys has length 0 and stops at once unless it loops or is held.
	if(!clip->isLooping && !isHeldByBool && clipTime >= clip->Length())
	{
		StopPlayback();
		return;
	}
	// A clip held by a bool loops while the bool stays true, whatever its own setting.
	pose = SampleKeys(clip->keys, clipTime, clip->isLooping || isHeldByBool);
}

const std::vector<Animator *> &Animator::Enabled()
{
	return enabledAnimators.Items();
}

void Animator::OnEnable()
{
	enabledAnimators.Add(*this, registrySlot);
}

void Animator::OnDisable()
{
	// Uses the same slot that OnEnable() passed to Add(). The clip, its time and the parameters
	// are left as they are.
	enabledAnimators.Remove(registrySlot);
}

void Animator::Update()
{
	Advance(world().time.DeltaTime());
}
