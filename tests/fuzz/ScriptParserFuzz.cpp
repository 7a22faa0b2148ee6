// SPDX-License-Identifier: MIT
// The script parser on arbitrary text: it must give a script or an error with a line and a
// reason, and every numeric argument it accepts must be finite.
#include "Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string_view text(reinterpret_cast<const char *>(data), size);
	const auto parsed = ParseScript("fuzz.script", text);
	if(const Script *script = std::get_if<Script>(&parsed))
	{
		for(const ScriptCommand &command : script->commands)
			if(!std::isfinite(command.seconds) || !std::isfinite(command.value) ||
			   !std::isfinite(command.vector.x) || !std::isfinite(command.vector.y) ||
			   !std::isfinite(command.vector.z) || !std::isfinite(command.position.x) ||
			   !std::isfinite(command.position.y) || command.frames < 0)
				std::abort();
	}
	else if(std::get<ScriptError>(parsed).line < 1 || std::get<ScriptError>(parsed).reason.empty())
		std::abort();
	return 0;
}
