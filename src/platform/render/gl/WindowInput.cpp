// SPDX-License-Identifier: MIT
#include "platform/render/gl/WindowInput.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
	// Sticks rest a little off centre; inside this share of the travel they read as centred.
	constexpr float STICK_DEAD_ZONE = .15f;
	constexpr float STICK_FULL_SCALE = 32767.f;

	int ButtonIndex(Uint8 button)
	{
		switch(button)
		{
		case SDL_BUTTON_LEFT:
			return 0;
		case SDL_BUTTON_RIGHT:
			return 1;
		case SDL_BUTTON_MIDDLE:
			return 2;
		default:
			return -1;
		}
	}

	// SDL numbers fingers with 64-bit ids that need not be small; the game's touches carry ints.
	int FingerId(SDL_FingerID finger)
	{
		return static_cast<int>(static_cast<uint64_t>(finger) & 0x7fffffffu);
	}
}

WindowInput::~WindowInput()
{
	for(SDL_GameController *controller : controllers)
		SDL_GameControllerClose(controller);
}

float WindowInput::StickValue(Sint16 raw)
{
	const float value = std::clamp(static_cast<float>(raw) / STICK_FULL_SCALE, -1.f, 1.f);
	const float magnitude = std::abs(value);
	if(magnitude <= STICK_DEAD_ZONE)
		return 0.f;
	return std::copysign((magnitude - STICK_DEAD_ZONE) / (1.f - STICK_DEAD_ZONE), value);
}

WindowAction WindowInput::Handle(const SDL_Event &event, Input &input, glm::ivec2 windowSize)
{
	const CanvasScaler scaler(std::max(windowSize.x, 1), std::max(windowSize.y, 1));
	switch(event.type)
	{
	case SDL_QUIT:
		return WindowAction::Quit;
	case SDL_WINDOWEVENT:
		if(event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
		{
			// Keys let go while another window has the focus would otherwise stay held.
			input.Clear();
			input.SetStickAxis(0.f);
			return WindowAction::FocusLost;
		}
		if(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
			return WindowAction::FocusGained;
		return WindowAction::None;
	case SDL_KEYDOWN:
	case SDL_KEYUP:
	{
		const SDL_Keycode key = event.key.keysym.sym;
		if(key == SDLK_F11 || key == SDLK_F12)
		{
			if(event.type == SDL_KEYUP || event.key.repeat)
				return WindowAction::None;
			return key == SDLK_F11 ? WindowAction::ToggleFullscreen : WindowAction::Screenshot;
		}
		if(event.key.repeat)
			return WindowAction::None;
		const char *name = SDL_GetKeyName(key);
		if(!name || !*name)
			return WindowAction::None;
		if(event.type == SDL_KEYDOWN)
			input.KeyDown(name);
		else
			input.KeyUp(name);
		return WindowAction::None;
	}
	case SDL_MOUSEMOTION:
		// Touches also arrive as mouse events; the game hears them as touches only.
		if(event.motion.which != SDL_TOUCH_MOUSEID)
			input.PointerMove(scaler.ToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
		return WindowAction::None;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		if(event.button.which != SDL_TOUCH_MOUSEID)
			if(const int button = ButtonIndex(event.button.button); button >= 0)
			{
				input.PointerMove(
					scaler.ToCanvas({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
				input.PointerButton(button, event.type == SDL_MOUSEBUTTONDOWN);
			}
		return WindowAction::None;
	case SDL_FINGERDOWN:
	case SDL_FINGERMOTION:
	case SDL_FINGERUP:
	{
		// Finger positions come as 0-1 of the window.
		const glm::vec2 pixel(event.tfinger.x * static_cast<float>(windowSize.x),
		                      event.tfinger.y * static_cast<float>(windowSize.y));
		const glm::vec2 canvas = scaler.ToCanvas(pixel);
		const int finger = FingerId(event.tfinger.fingerId);
		if(event.type == SDL_FINGERDOWN)
			input.TouchDown(finger, canvas);
		else if(event.type == SDL_FINGERMOTION)
			input.TouchMove(finger, canvas);
		else
			input.TouchUp(finger, canvas);
		return WindowAction::None;
	}
	case SDL_CONTROLLERDEVICEADDED:
		if(SDL_GameController *controller = SDL_GameControllerOpen(event.cdevice.which))
		{
			controllers.push_back(controller);
			Log::Info(std::string("game controller connected: ") + SDL_GameControllerName(controller));
		}
		return WindowAction::None;
	case SDL_CONTROLLERDEVICEREMOVED:
		for(auto it = controllers.begin(); it != controllers.end(); ++it)
			if(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which)
			{
				SDL_GameControllerClose(*it);
				controllers.erase(it);
				input.SetStickAxis(0.f);
				break;
			}
		return WindowAction::None;
	case SDL_CONTROLLERAXISMOTION:
		if(event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
			input.SetStickAxis(StickValue(event.caxis.value));
		return WindowAction::None;
	default:
		return WindowAction::None;
	}
}
