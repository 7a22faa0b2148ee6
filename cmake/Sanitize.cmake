# SPDX-License-Identifier: MIT
# The sanitizer build: every target of the project, tests included, with AddressSanitizer
# (which brings LeakSanitizer) and UndefinedBehaviorSanitizer. Undefined behaviour is not
# recovered from, so the first report ends the process with a failure; `./run test-sanitize`
# sets the runtime options (halt on error, the leak suppressions in cmake/lsan.supp).
if(SLIPSTREAM_SANITIZE OR SLIPSTREAM_FUZZ)
	set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
	# -O1 keeps the stacks readable and the build quick; it comes after the build type's -O.
	add_compile_options(${sanitizers} -O1 -g1)
	add_link_options(${sanitizers})
	# GCC's instrumentation makes it see uninitialised members inside the standard library's
	# std::function and std::regex that are not there; the normal build keeps the warning.
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		target_compile_options(slipstream_warnings INTERFACE -Wno-maybe-uninitialized)
	endif()
endif()

# The fuzz build (clang): the sanitizers as above, and every object instrumented for libFuzzer's
# coverage; only the targets in tests/fuzz link the fuzzer's main.
if(SLIPSTREAM_FUZZ)
	if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
		message(FATAL_ERROR "SLIPSTREAM_FUZZ needs clang (CXX=clang++): libFuzzer comes with it")
	endif()
	# clang 14 cannot emit coroutine frames with both the coverage and the indirect-call-type
	# check ("Cannot represent a difference across sections"); that one check is left out.
	add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
	add_link_options(-fno-sanitize=function)
endif()
