// SPDX-License-Identifier: MIT
#include "screens/SliderFill.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

// Copies the slider's value, unscaled, into the fill sprite's fillAmount.
void SliderFill::Refresh()
{
	if(slider && fill)
		fill->fillAmount = slider->Value();
}
