// SPDX-License-Identifier: MIT
#include "core/Singleton.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

// Turns a mangled type name into readable text through the C++ ABI, returning the mangled name
// itself when demangling fails.
std::string TypeNameOf(const char *mangled)
{
	int status = 0;
	std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
	                                                  std::free);
	return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
