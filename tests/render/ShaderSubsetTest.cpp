// SPDX-License-Identifier: MIT
// Every program also builds as OpenGL ES 3.0 (on an ES context of Mesa's), so the shader
// bodies stay inside the subset a phone build needs.
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/Shaders.h"

#include <SDL.h>
#include <gtest/gtest.h>

// Compiles and links the listed shader pairs on a real OpenGL ES 3.0 context, made on a hidden
// window, and reports the build error of each one that fails. The context must be current before
// the first Build and is deleted only after the last program is gone; the attributes are then
// reset, because SDL keeps them for the whole process.
TEST(ShaderSubset, EveryProgramBuildsAsOpenGlEs3)
{
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0)
	    << "no display to make an ES context on: " << SDL_GetError();
	// SDL reads these attributes when the window and context are created, so they have to be set
	// first.
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
	SDL_Window *window = SDL_CreateWindow("ES shaders", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	ASSERT_NE(window, nullptr) << SDL_GetError();
	SDL_GLContext context = SDL_GL_CreateContext(window);
	ASSERT_NE(context, nullptr) << "no OpenGL ES 3.0 context: " << SDL_GetError();
	SDL_GL_MakeCurrent(window, context);
	{
		struct Case {
			const char *name;
			const char *vertex;
			const char *fragment;
			// Stays empty for the pairs that build without a variant switch.
			const char *defines = "";
		};
		const Case programs[] = {
		    {"mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT},
		    {"textured mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT, Shaders::TEXTURED_DEFINE},
		    {"sky", Shaders::SKY_VERTEX, Shaders::SKY_FRAGMENT},
		    {"stretch", Shaders::STRETCH_VERTEX, Shaders::STRETCH_FRAGMENT},
		    {"shadow", Shaders::SHADOW_VERTEX, Shaders::SHADOW_FRAGMENT},
		    {"particle", Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT},
		    {"ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT},
		    {"plain ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, Shaders::UI_SOLID_DEFINE},
		    {"ui text", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, Shaders::UI_TEXT_DEFINE},
		    {"flat ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, Shaders::UI_FLAT_DEFINE},
		};
		for(const Case &c : programs)
		{
			SCOPED_TRACE(c.name);
			// A fresh program for each case, destroyed at the end of its turn while the context
			// still exists.
			GlProgram program;
			std::string error;
			// The defines go after the header because GLSL accepts a #version directive only ahead
			// of other code.
			EXPECT_TRUE(
			    program.Build(c.name, c.vertex, c.fragment, error, Shaders::EsShaderHeader() + c.defines))
			    << error;
		}
	}
	SDL_GL_DeleteContext(context);
	SDL_DestroyWindow(window);
	// The desktop windows of the other tests ask for their own profile again.
	SDL_GL_ResetAttributes();
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
