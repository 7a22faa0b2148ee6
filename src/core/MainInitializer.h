// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

// Start-up behaviour of the menu level: keeps the screen awake and creates the persistent
// root "MainParent" from its template once per run, even when the menu level loads again.
class MainInitializer : public Component {
public:
	Ref<GameObject> mainParent; // the template of the persistent root, set by the scene

protected:
	void Awake() override;
};

// Marks its object to survive level loads.
class DontDestroy : public Component {
protected:
	void Awake() override;
};
