// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The renderer's GLSL programs. Every body is written in the subset shared by desktop
// GLSL 3.30 and GLSL ES 3.00 (explicit attribute locations, std140 blocks bound from the
// API, no sampler or block bindings in the source, no double precision, no geometry
// stages), and gets its version line from ShaderHeader(): a phone build swaps that one line
// for "#version 300 es".
namespace Shaders {
	// "#version 330 core" and default precisions: what the desktop renderer compiles with.
	std::string ShaderHeader();
	// The same for OpenGL ES 3.0: the one line a phone build swaps in (the rendering tests
	// compile every program with it on an ES context, to keep the bodies inside the subset).
	std::string EsShaderHeader();

	// Put after the header for the mesh program's variant that draws textured batches.
	extern const char *const TEXTURED_DEFINE;
	extern const char *const MESH_VERTEX;
	extern const char *const MESH_FRAGMENT;
	extern const char *const SKY_VERTEX;
	extern const char *const SKY_FRAGMENT;
	extern const char *const STRETCH_VERTEX;
	extern const char *const STRETCH_FRAGMENT;
	extern const char *const SHADOW_VERTEX;
	extern const char *const SHADOW_FRAGMENT;
	extern const char *const PARTICLE_VERTEX;
	extern const char *const PARTICLE_FRAGMENT;
	// Put after the header for the canvas program's variants: plain rounded rectangles only
	// (no texture), text only, and flat quads only (the colour, no edge). The build without
	// any draws every kind of quad.
	extern const char *const UI_SOLID_DEFINE;
	extern const char *const UI_FLAT_DEFINE;
	extern const char *const UI_TEXT_DEFINE;
	extern const char *const UI_VERTEX;
	extern const char *const UI_FRAGMENT;
} // namespace Shaders
