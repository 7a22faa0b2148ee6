// SPDX-License-Identifier: MIT
#include "camera/Disable.h"

#include "camera/DiffuseLighting.h"
#include "platform/World.h"
#include "platform/ui/Label.h"

void Disable::Start()
{
	Show(DISABLE_TEXT);
}

void Disable::Update()
{
	if(world().input.GetKeyUp(KEY))
	{
		// The cars of a ride are copied from templates when the level wakes, so a scene
		// cannot list them: an empty list stands for every car in the level, pooled ones too.
		std::vector<DiffuseLighting *> effects;
		if(Objects.empty())
			effects = world().FindObjectsOfType<DiffuseLighting>(true);
		else
			for(const Ref<Transform> &object : Objects)
				if(object)
					if(DiffuseLighting *effect = object->gameObject().GetComponent<DiffuseLighting>())
						effects.push_back(effect);
		for(DiffuseLighting *effect : effects)
			effect->Enabled = disabled;
		dd = !disabled;
	}
	if(dd)
	{
		Show(ENABLE_TEXT);
		disabled = true;
	}
	else
	{
		Show(DISABLE_TEXT);
		disabled = false;
	}
}

void Disable::Show(const char *text) const
{
	if(Label *label = Disa.Get())
		if(label->text != text)
			label->SetText(text);
}
