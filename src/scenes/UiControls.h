// SPDX-License-Identifier: MIT
#pragma once

class GameObject;
class UiBuilder;

// The controls page ("Controls", a ControlsView), hidden until the options open it, and the
// component that loads the stored controls at start (on the UI root, `root`).
void BuildControlsScreen(UiBuilder &ui, GameObject &root);
// A handler for the options screen's "Controls" button: shows the page.
void OpenControlsScreen();
