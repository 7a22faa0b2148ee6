// SPDX-License-Identifier: MIT
#include "platform/render/gl/WindowInput.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
	constexpr float STICK_FULL_SCALE = 32767.f;
	// SDL's standard gravity, m/s^2 per g.
	constexpr float STANDARD_GRAVITY = SDL_STANDARD_GRAVITY;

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
} // namespace

std::string WindowInput::KeyName(const SDL_Keysym &keysym)
{
	// The menus' text-like keys are the keys their labels name, wherever a layout puts them.
	switch(keysym.sym)
	{
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
	case SDLK_ESCAPE:
	case SDLK_TAB:
	case SDLK_BACKSPACE:
		return SDL_GetKeyName(keysym.sym);
	default:
		break;
	}
	// Everything else is a place on the keyboard, named as the US layout names it: the key
	// right of Q is "W" on an AZERTY keyboard too, where it types Z.
	const char *position = SDL_GetScancodeName(keysym.scancode);
	if(position && *position)
		return position;
	const char *name = SDL_GetKeyName(keysym.sym);
	return name ? name : "";
}

WindowInput::~WindowInput()
{
	for(SDL_GameController *controller : controllers)
		SDL_GameControllerClose(controller);
}

float WindowInput::StickValue(Sint16 raw)
{
	return std::clamp(static_cast<float>(raw) / STICK_FULL_SCALE, -1.f, 1.f);
}

float WindowInput::TriggerValue(Sint16 raw)
{
	return std::clamp(static_cast<float>(raw) / STICK_FULL_SCALE, 0.f, 1.f);
}

glm::vec3 WindowInput::MotionToAcceleration(const float data[3])
{
	// SDL gives the push that holds the controller up (+y when it lies face up); the game's
	// accelerometer gives gravity in the device's frame, x right, y away from the player
	// (up a phone's screen) and z out of the face. So: x = -x, y = z, z = -y, in g.
	return glm::vec3(-data[0], data[2], -data[1]) / STANDARD_GRAVITY;
}

bool WindowInput::ButtonFor(Uint8 sdlButton, ControllerButton &button)
{
	switch(sdlButton)
	{
	case SDL_CONTROLLER_BUTTON_A:
		button = ControllerButton::A;
		return true;
	case SDL_CONTROLLER_BUTTON_B:
		button = ControllerButton::B;
		return true;
	case SDL_CONTROLLER_BUTTON_X:
		button = ControllerButton::X;
		return true;
	case SDL_CONTROLLER_BUTTON_Y:
		button = ControllerButton::Y;
		return true;
	case SDL_CONTROLLER_BUTTON_BACK:
		button = ControllerButton::Back;
		return true;
	case SDL_CONTROLLER_BUTTON_START:
		button = ControllerButton::Start;
		return true;
	case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
		button = ControllerButton::LeftShoulder;
		return true;
	case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
		button = ControllerButton::RightShoulder;
		return true;
	case SDL_CONTROLLER_BUTTON_DPAD_UP:
		button = ControllerButton::DPadUp;
		return true;
	case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
		button = ControllerButton::DPadDown;
		return true;
	case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
		button = ControllerButton::DPadLeft;
		return true;
	case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
		button = ControllerButton::DPadRight;
		return true;
	default:
		return false;
	}
}

void WindowInput::Open(int deviceIndex)
{
	// SDL reports a controller connected at start-up as added, and may report it twice.
	const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
	for(SDL_GameController *open : controllers)
		if(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id)
			return;
	SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
	if(!controller)
	{
		Log::Warning(std::string("game controller could not be opened: ") + SDL_GetError());
		return;
	}
	controllers.push_back(controller);
	const char *name = SDL_GameControllerName(controller);
	const std::string label = name ? name : "unnamed";
	Log::Info("game controller connected: " + label);
	if(SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL))
	{
		if(SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
			Log::Info("game controller motion sensor steers in Tilt: " + label);
		else
			Log::Warning("game controller motion sensor could not be switched on (" + label +
			             "): " + SDL_GetError());
	}
}

void WindowInput::Close(SDL_JoystickID instanceId, Input &input)
{
	for(auto it = controllers.begin(); it != controllers.end(); ++it)
		if(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId)
		{
			const char *name = SDL_GameControllerName(*it);
			Log::Info(std::string("game controller disconnected: ") + (name ? name : "unnamed"));
			SDL_GameControllerClose(*it);
			controllers.erase(it);
			// Whatever it held (a trigger on the pedal, a tilt) is let go, as a finger lifting.
			input.ReleaseController();
			return;
		}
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
			return WindowAction::FocusLost;
		}
		if(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
			return WindowAction::FocusGained;
		return WindowAction::None;
	case SDL_KEYDOWN:
	case SDL_KEYUP: {
		const SDL_Keycode key = event.key.keysym.sym;
		if(key == SDLK_F3 || key == SDLK_F11 || key == SDLK_F12)
		{
			if(event.type == SDL_KEYUP || event.key.repeat)
				return WindowAction::None;
			return key == SDLK_F3    ? WindowAction::ToggleOverlay
			       : key == SDLK_F11 ? WindowAction::ToggleFullscreen
			                         : WindowAction::Screenshot;
		}
		if(event.key.repeat)
			return WindowAction::None;
		const std::string name = KeyName(event.key.keysym);
		if(name.empty())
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
			input.PointerMove(
			    scaler.ToCanvas({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
		return WindowAction::None;
	case SDL_MOUSEBUTTONDOWN:
	case SDL_MOUSEBUTTONUP:
		if(event.button.which != SDL_TOUCH_MOUSEID)
			if(const int button = ButtonIndex(event.button.button); button >= 0)
			{
				input.PointerMove(scaler.ToCanvas(
				    {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
				input.PointerButton(button, event.type == SDL_MOUSEBUTTONDOWN);
			}
		return WindowAction::None;
	case SDL_FINGERDOWN:
	case SDL_FINGERMOTION:
	case SDL_FINGERUP: {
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
		Open(event.cdevice.which);
		return WindowAction::None;
	case SDL_CONTROLLERDEVICEREMOVED:
		Close(event.cdevice.which, input);
		return WindowAction::None;
	case SDL_CONTROLLERBUTTONDOWN:
	case SDL_CONTROLLERBUTTONUP:
		if(ControllerButton button; ButtonFor(event.cbutton.button, button))
		{
			if(event.type == SDL_CONTROLLERBUTTONDOWN)
				input.ControllerButtonDown(button);
			else
				input.ControllerButtonUp(button);
		}
		return WindowAction::None;
	case SDL_CONTROLLERAXISMOTION:
		switch(event.caxis.axis)
		{
		case SDL_CONTROLLER_AXIS_LEFTX:
			input.SetStickAxis(StickValue(event.caxis.value));
			break;
		case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
			input.SetTriggers(TriggerValue(event.caxis.value), input.RightTrigger());
			break;
		case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
			input.SetTriggers(input.LeftTrigger(), TriggerValue(event.caxis.value));
			break;
		default:
			break;
		}
		return WindowAction::None;
	case SDL_CONTROLLERSENSORUPDATE:
		if(event.csensor.sensor == SDL_SENSOR_ACCEL)
			input.SetMotion(MotionToAcceleration(event.csensor.data));
		return WindowAction::None;
	default:
		return WindowAction::None;
	}
}
