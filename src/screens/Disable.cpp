// SPDX-License-Identifier: MIT
#include "screens/Disable.h"

#include "lighting/DiffuseLighting.h"
#include "platform/World.h"
#include "platform/ui/Label.h"
#include "screens/InGamePlayView.h"

void Disable::Start()
{
	// The HUD lives in the persistent root and is hidden while the level loads, so it is looked
	// up among inactive objects too.
	hud = world().FindObjectOfType<InGamePlayView>(true);
	Show(DISABLE_TEXT);
}

bool Disable::IsOffered() const
{
	const InGamePlayView *view = hud.Get();
	return !view || view->gameObject().ActiveInHierarchy();
}

void Disable::Update()
{
	// A player never needs this line: it stays off the loading screen, the pause screen and the
	// summary, and the key does nothing while the line is not shown.
	const bool isOffered = IsOffered();
	if(Label *label = Disa.Get())
		if(label->enabled() != isOffered)
			label->SetEnabled(isOffered);
	if(isOffered && world().input.GetKeyUp(KEY))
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
