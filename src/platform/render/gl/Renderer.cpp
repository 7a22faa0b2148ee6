// SPDX-License-Identifier: MIT
#include "platform/render/gl/Renderer.h"

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/render/gl/Shaders.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {
	// Meshes nobody holds are freed from the GPU this often.
	constexpr uint64_t PRUNE_FRAMES = 600;
	// Where the light block is bound; the mesh program's block is pointed at it.
	constexpr GLuint LIGHT_BLOCK_BINDING = 0;
	constexpr GLsizei INSTANCE_STRIDE = sizeof(MeshInstance);

	// Elevations of the sky dome's rings, degrees: dense at the horizon, where the gradient
	// and the fog band change fastest, and a skirt below it for cameras that look down.
	// Elevations in degrees from the horizon up. Below the horizon the dome would be one colour
	// (the horizon's, or the fog's), which the camera's clear paints for nothing instead.
	constexpr float SKY_RINGS[] = {0.f, 1.5f, 3.5f, 6.f, 9.f, 13.f, 18.f, 25.f, 35.f, 48.f, 62.f, 76.f, 90.f};
	// 15 degrees per segment: 13 rings of 24 make 312 points, and the 12 bands between them 576
	// triangles or 1728 indices.
	constexpr int SKY_SEGMENTS = 24;

	// Leaves the buffer bound to target. The bytes are replaced under the same buffer name, so
	// attribute pointers already recorded in a vertex array keep reading from it.
	template <class T> void Upload(GLenum target, GLuint buffer, const std::vector<T> &data)
	{
		glBindBuffer(target, buffer);
		// Orphan the old storage so the driver need not wait for last frame's draws.
		glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), nullptr, GL_STREAM_DRAW);
		if(!data.empty())
			glBufferSubData(target, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
	}

	void *Offset(size_t bytes)
	{
		return reinterpret_cast<void *>(bytes);
	}

	// A vertex array drawing one instance per element of its buffer: attributes 0 and 1 are
	// two four-float members of the element, at these byte offsets; the corners come from
	// the vertex number.
	void BuildInstanceArray(GLuint &array, GLuint &buffer, GLsizei stride, size_t first, size_t second)
	{
		glGenVertexArrays(1, &array);
		glGenBuffers(1, &buffer);
		// Both bindings come before the loop: glVertexAttribPointer records, in the bound vertex
		// array, the buffer bound to GL_ARRAY_BUFFER at that moment.
		glBindVertexArray(array);
		glBindBuffer(GL_ARRAY_BUFFER, buffer);
		const size_t offsets[] = {first, second};
		for(GLuint attribute = 0; attribute < 2; ++attribute)
		{
			glEnableVertexAttribArray(attribute);
			glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsets[attribute]));
			// A divisor of 1 moves to the next element per instance, so the four corners of a blob
			// or particle read the same values.
			glVertexAttribDivisor(attribute, 1);
		}
	}
} // namespace

std::unique_ptr<Renderer> Renderer::Create(std::string &error)
{
	std::unique_ptr<Renderer> renderer(new Renderer());
	if(!renderer->Build(error))
		return nullptr;
	return renderer;
}

Renderer::~Renderer()
{
	const GLuint buffers[] = {instanceBuffer, lightBuffer,   shadowBuffer, particleBuffer,
	                          uiBuffer,       uiIndexBuffer, skyBuffer,    skyIndexBuffer};
	glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
	const GLuint arrays[] = {emptyVertexArray, shadowArray, particleArray, uiArray, skyArray};
	glDeleteVertexArrays(static_cast<GLsizei>(std::size(arrays)), arrays);
	const GLuint textureIds[] = {fontTexture, whiteTexture};
	glDeleteTextures(2, textureIds);
	if(fragmentQuery)
		glDeleteQueries(1, &fragmentQuery);
	ReleaseMultisampleTarget();
	ReleaseScaledTarget();
}

// NaN is taken out first because it fails both of std::clamp's comparisons and would come back as
// NaN.
float Renderer::ClampRenderScale(float scale)
{
	if(std::isnan(scale))
		return 1.f;
	return std::clamp(scale, MIN_RENDER_SCALE, 1.f);
}

// The window's size times the scale, rounded: 1280 x 720 at 0.75 gives 960 x 540. Sides are held
// at 1 or more, since a framebuffer attachment cannot be empty. Once the driver has refused the
// scaled target, the full size is returned whatever the scale.
glm::ivec2 Renderer::SceneSize(glm::ivec2 size) const
{
	if(renderScale >= 1.f || scaled.isRefused)
		return size;
	return glm::max(glm::ivec2(glm::round(glm::vec2(size) * renderScale)), glm::ivec2(1));
}

// Tests the three names separately because BindScaledTarget also calls this on a target whose
// check failed. isRefused is kept, so a refusal outlives the release.
void Renderer::ReleaseScaledTarget()
{
	if(!scaled.framebuffer && !scaled.color && !scaled.depth)
		return;
	glDeleteFramebuffers(1, &scaled.framebuffer);
	glDeleteTextures(1, &scaled.color);
	glDeleteRenderbuffers(1, &scaled.depth);
	scaled.framebuffer = scaled.color = scaled.depth = 0;
	scaled.size = glm::ivec2(0);
}

// On success the target is bound for drawing and reading. On failure the window's framebuffer is
// bound, and SceneSize gives the full size from the next frame on.
bool Renderer::BindScaledTarget(glm::ivec2 size)
{
	if(scaled.framebuffer && scaled.size == size)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, scaled.framebuffer);
		return true;
	}
	ReleaseScaledTarget();
	// The colour is a texture, stretched over the window by a draw with linear filtering.
	glGenTextures(1, &scaled.color);
	glBindTexture(GL_TEXTURE_2D, scaled.color);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	// Needed for more than looks: the default minifying filter reads mipmaps, and a texture
	// without them would be incomplete and sample as black.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glBindTexture(GL_TEXTURE_2D, 0);
	glGenRenderbuffers(1, &scaled.depth);
	glBindRenderbuffer(GL_RENDERBUFFER, scaled.depth);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
	glBindRenderbuffer(GL_RENDERBUFFER, 0);
	glGenFramebuffers(1, &scaled.framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, scaled.framebuffer);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaled.color, 0);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaled.depth);
	if(glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
	{
		Log::Warning(
		    "renderer: the driver refused the scene's scaled target; the scene is drawn at full size");
		ReleaseScaledTarget();
		scaled.isRefused = true;
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		return false;
	}
	scaled.size = size;
	return true;
}

// requested and isRefused are left alone: BindMultisampleTarget releases on a refusal and still
// has to remember it.
void Renderer::ReleaseMultisampleTarget()
{
	if(!multisample.framebuffer && !multisample.color && !multisample.depth)
		return;
	glDeleteFramebuffers(1, &multisample.framebuffer);
	const GLuint renderbuffers[] = {multisample.color, multisample.depth};
	glDeleteRenderbuffers(2, renderbuffers);
	multisample.framebuffer = multisample.color = multisample.depth = 0;
	multisample.samples = 0;
	multisample.size = glm::ivec2(0);
}

// True with the multisampled framebuffer bound; false when the frame is to be drawn without
// samples. Render then tries the scaled target or stays on the window's.
bool Renderer::BindMultisampleTarget(int samples, glm::ivec2 size)
{
	// A refusal holds for the requested count. Asking for a different one clears it and gives the
	// driver another try.
	if(samples != multisample.requested)
	{
		multisample.requested = samples;
		multisample.isRefused = false;
		ReleaseMultisampleTarget();
	}
	if(samples <= 0 || multisample.isRefused)
		return false; // the default framebuffer stays bound: nothing else binds one
	if(multisample.framebuffer && multisample.size == size)
	{
		glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
		return true;
	}
	ReleaseMultisampleTarget();
	GLint most = 0;
	glGetIntegerv(GL_MAX_SAMPLES, &most);
	// A request above the driver's limit is lowered, not refused: 8 asked with a limit of 4 gives
	// 4. Fewer than 2 samples would smooth nothing and counts as a refusal, so the warning is not
	// repeated every frame.
	const int count = std::min(samples, static_cast<int>(most));
	if(count < 2)
	{
		Log::Warning("renderer: the driver offers no multisampling; anti-aliasing stays off");
		multisample.isRefused = true;
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		return false;
	}
	glGenRenderbuffers(1, &multisample.color);
	glBindRenderbuffer(GL_RENDERBUFFER, multisample.color);
	// Colour and depth take the same count and size; with differing sample counts the framebuffer
	// would be incomplete.
	glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, size.x, size.y);
	glGenRenderbuffers(1, &multisample.depth);
	glBindRenderbuffer(GL_RENDERBUFFER, multisample.depth);
	glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, size.x, size.y);
	glBindRenderbuffer(GL_RENDERBUFFER, 0);
	glGenFramebuffers(1, &multisample.framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, multisample.framebuffer);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisample.color);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multisample.depth);
	if(glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
	{
		Log::Warning("renderer: the driver refused a " + std::to_string(count) +
		             "-sample target; anti-aliasing stays off");
		ReleaseMultisampleTarget();
		multisample.isRefused = true;
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		return false;
	}
	multisample.size = size;
	multisample.samples = count;
	return true;
}

// The order matters where GL state is recorded: a vertex array is bound before its buffers and
// attributes. A false return leaves the reason in error; a missing font is logged and does not
// fail the build.
bool Renderer::Build(std::string &error)
{
	if(epoxy_gl_version() < 33)
	{
		error = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
		        std::to_string(epoxy_gl_version() % 10) + "; the renderer needs 3.3";
		return false;
	}
	// The canvas's builds for plain quads, text and flat quads draw in every frame, the home
	// screen's first among them, so they are built now: a driver that refuses them fails the
	// renderer here. The others are built the first time a frame draws with them (Ready): the
	// home screen needs none of them, a night ride never draws with four, and each program
	// the driver holds costs memory (about 0.4 MiB each with Mesa's software renderer).
	if(!uiSolidProgram.Build("plain ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, error,
	                         Shaders::ShaderHeader() + Shaders::UI_SOLID_DEFINE) ||
	   !uiTextProgram.Build("ui text", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, error,
	                        Shaders::ShaderHeader() + Shaders::UI_TEXT_DEFINE) ||
	   !uiFlatProgram.Build("flat ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT, error,
	                        Shaders::ShaderHeader() + Shaders::UI_FLAT_DEFINE))
		return false;
	meshProgram.Keep("mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT);
	texturedMeshProgram.Keep("textured mesh", Shaders::MESH_VERTEX, Shaders::MESH_FRAGMENT,
	                         Shaders::ShaderHeader() + Shaders::TEXTURED_DEFINE);
	skyProgram.Keep("sky", Shaders::SKY_VERTEX, Shaders::SKY_FRAGMENT);
	stretchProgram.Keep("stretch", Shaders::STRETCH_VERTEX, Shaders::STRETCH_FRAGMENT);
	shadowProgram.Keep("shadow", Shaders::SHADOW_VERTEX, Shaders::SHADOW_FRAGMENT);
	particleProgram.Keep("particle", Shaders::PARTICLE_VERTEX, Shaders::PARTICLE_FRAGMENT);
	uiProgram.Keep("ui", Shaders::UI_VERTEX, Shaders::UI_FRAGMENT);

	// The core profile refuses to draw with no vertex array bound, even when a draw reads no
	// attributes; the stretch uses this one.
	glGenVertexArrays(1, &emptyVertexArray);
	BuildSkyDome();
	glGenBuffers(1, &instanceBuffer);
	glGenBuffers(1, &lightBuffer);
	glBindBuffer(GL_UNIFORM_BUFFER, lightBuffer);
	// Three vec4 per light. The storage is made once at its full size because DrawCamera refills
	// it with glBufferSubData, which cannot grow it.
	glBufferData(GL_UNIFORM_BUFFER, sizeof(glm::vec4) * 3 * MAX_SCENE_LIGHTS, nullptr, GL_STREAM_DRAW);

	// Blob shadows and particles: one instance per blob or particle, four corners from the
	// vertex number.
	BuildInstanceArray(shadowArray, shadowBuffer, sizeof(ShadowBlob), offsetof(ShadowBlob, center),
	                   offsetof(ShadowBlob, axisX));
	BuildInstanceArray(particleArray, particleBuffer, sizeof(ParticleInstance),
	                   offsetof(ParticleInstance, position), offsetof(ParticleInstance, color));

	glGenVertexArrays(1, &uiArray);
	glGenBuffers(1, &uiBuffer);
	glGenBuffers(1, &uiIndexBuffer);
	glBindVertexArray(uiArray);
	glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
	// The index buffer binding becomes part of uiArray, so UploadUi and DrawUi reach it by binding
	// the array alone.
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
	const GLsizei uiStride = sizeof(UiVertex);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, position)));
	glEnableVertexAttribArray(1);
	glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, uv)));
	glEnableVertexAttribArray(2);
	glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, color)));
	glEnableVertexAttribArray(3);
	// Four floats starting at local: this attribute carries halfSize too, so the two members must
	// stay neighbours in UiVertex.
	glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, local)));
	glEnableVertexAttribArray(4);
	// Radius, mode, gradient and softness lie one after the other.
	glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, uiStride, Offset(offsetof(UiVertex, radius)));
	glBindVertexArray(0);

	// A white texel stands in when a program samples but the draw has no picture.
	const uint8_t white[4] = {255, 255, 255, 255};
	glGenTextures(1, &whiteTexture);
	glBindTexture(GL_TEXTURE_2D, whiteTexture);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

	std::string fontError;
	font = Font::Load(Font::REGULAR_PATH, Font::BOLD_PATH, fontError);
	if(font)
	{
		glGenTextures(1, &fontTexture);
		glBindTexture(GL_TEXTURE_2D, fontTexture);
		// Atlas rows hold one byte per pixel. GL's default alignment of 4 would expect padding
		// after a row whose width is not a multiple of 4 and skew the picture.
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasSize().x, font->AtlasSize().y, 0, GL_RED,
		             GL_UNSIGNED_BYTE, font->AtlasPixels().data());
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	}
	else
		Log::Error(fontError + "; labels are not drawn");
	uiCollector = std::make_unique<UiCollector>(font.get());
	return true;
}

void Renderer::BuildSkyDome()
{
	std::vector<glm::vec3> points;
	for(float ring : SKY_RINGS)
		for(int segment = 0; segment < SKY_SEGMENTS; ++segment)
		{
			const float elevation = glm::radians(ring);
			// Segment 6 of 24 lies a quarter turn around. cos(elevation) then shrinks the ring as
			// it rises: full radius at the horizon, practically a point at 90 degrees.
			const float around = glm::two_pi<float>() * static_cast<float>(segment) / SKY_SEGMENTS;
			points.push_back({std::cos(elevation) * std::cos(around), std::sin(elevation),
			                  std::cos(elevation) * std::sin(around)});
		}
	std::vector<uint32_t> indices;
	for(uint32_t ring = 0; ring + 1 < std::size(SKY_RINGS); ++ring)
		for(uint32_t segment = 0; segment < SKY_SEGMENTS; ++segment)
		{
			// Wraps the last segment to the first: 23 joins to 0, so the seam needs no doubled
			// points.
			const uint32_t next = (segment + 1) % SKY_SEGMENTS;
			// a and b lie on the lower ring, c and d above them. For ring 1, segment 23: a = 47, b
			// = 24, c = 71, d = 48. In the topmost band c and d meet at the zenith, so the second
			// triangle covers practically nothing.
			const uint32_t a = ring * SKY_SEGMENTS + segment, b = ring * SKY_SEGMENTS + next;
			const uint32_t c = a + SKY_SEGMENTS, d = b + SKY_SEGMENTS;
			for(uint32_t index : {a, b, d, a, d, c})
				indices.push_back(index);
		}
	glGenVertexArrays(1, &skyArray);
	glGenBuffers(1, &skyBuffer);
	glGenBuffers(1, &skyIndexBuffer);
	glBindVertexArray(skyArray);
	glBindBuffer(GL_ARRAY_BUFFER, skyBuffer);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(glm::vec3)), points.data(),
	             GL_STATIC_DRAW);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIndexBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
	             indices.data(), GL_STATIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
	glBindVertexArray(0);
	skyIndexCount = static_cast<GLsizei>(indices.size());
}

// Draws and keeps the counters in step. offset is in bytes into the index buffer of the bound
// vertex array. count is widened before the multiplication, as many instances of a large mesh can
// pass 32 bits.
void Renderer::Draw(GLenum mode, GLsizei count, GLenum indexType, const void *offset, GLsizei instances)
{
	glDrawElementsInstanced(mode, count, indexType, offset, instances);
	++stats.drawCalls;
	stats.vertices += static_cast<int64_t>(count) * instances;
	if(mode == GL_TRIANGLES)
		stats.triangles += static_cast<int64_t>(count / 3) * instances;
}

void Renderer::DrawArrays(GLenum mode, GLsizei count, GLsizei instances)
{
	glDrawArraysInstanced(mode, 0, count, instances);
	++stats.drawCalls;
	// A strip of n vertices makes n - 2 triangles, so a blob's 4 corners give 2; the max keeps a
	// count below 2 from going negative. Otherwise three vertices make one.
	const GLsizei perInstance = mode == GL_TRIANGLE_STRIP ? std::max(count - 2, 0) : count / 3;
	stats.triangles += static_cast<int64_t>(perInstance) * instances;
}

// Call before using a program that Build only kept. Once built it costs one test. For a program
// the driver refused it keeps giving false, and callers leave the draw out or fall back to another
// program.
bool Renderer::Ready(GlProgram &program)
{
	if(program.IsBuilt())
		return true;
	std::string error;
	if(!program.BuildKept(error))
	{
		// BuildKept fills error on the first failure and leaves it empty afterwards, so a refused
		// program is logged once and not every frame.
		if(!error.empty())
			Log::Error("renderer: " + error + "; what it draws is left out");
		return false;
	}
	// Block bindings belong to the program and last until it is linked again, so setting them
	// right after the build is enough. With the block missing the program still counts as ready
	// and the meshes are drawn.
	if(&program == &meshProgram || &program == &texturedMeshProgram)
	{
		const GLuint blockIndex = glGetUniformBlockIndex(program.Id(), "SceneLights");
		if(blockIndex == GL_INVALID_INDEX)
			Log::Error("renderer: the " + std::string(&program == &meshProgram ? "mesh" : "textured mesh") +
			           " shader lost its SceneLights block; its lights are not bound");
		else
			glUniformBlockBinding(program.Id(), blockIndex, LIGHT_BLOCK_BINDING);
	}
	return true;
}

// Render calls this with false at its start, to throw away what was counted since the last total,
// and with true at its end. A program left out of the list would be missing from the stats.
void Renderer::TakeProgramCounts(bool isKept)
{
	for(GlProgram *program :
	    {&meshProgram, &texturedMeshProgram, &skyProgram, &stretchProgram, &shadowProgram, &particleProgram,
	     &uiProgram, &uiSolidProgram, &uiTextProgram, &uiFlatProgram})
	{
		const auto [binds, uniforms] = program->TakeCounts();
		if(isKept)
		{
			stats.programBinds += binds;
			stats.uniformUploads += uniforms;
		}
	}
}

// Runs draw and, when counting is on, adds the samples that passed to count. On a multisampled
// target a pixel can add several. Calls must not nest: GL allows one active query of this kind.
template <class Draws> void Renderer::Counted(int64_t &count, Draws &&draw)
{
	if(!isCountingFragments)
	{
		draw();
		return;
	}
	if(!fragmentQuery)
		glGenQueries(1, &fragmentQuery);
	glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery);
	draw();
	glEndQuery(GL_SAMPLES_PASSED);
	// Read at once, so one query serves every part: the wait is why counting is for measuring.
	GLint64 passed = 0;
	glGetQueryObjecti64v(fragmentQuery, GL_QUERY_RESULT, &passed);
	count += passed;
}

// Returns false when the frame was skipped and nothing drawn, true otherwise. The canvas is
// collected first, then a target is chosen, the canvas uploaded and the cameras drawn from the
// lowest depth up. How the scene and canvas then reach the window depends on the target.
bool Renderer::Render(World &world, glm::ivec2 size, bool isSkippedWhenUnchanged)
{
	stats = {};
	TakeProgramCounts(false);
	size = glm::max(size, glm::ivec2(1));
	// The canvas collected last time becomes previousUi for the comparison below, and the storage
	// of the one before it is filled anew. Collecting happens even for a frame that ends up
	// skipped, since the comparison needs it.
	std::swap(ui, previousUi);
	CollectUi(world, size);
	if(isSkippedWhenUnchanged && Camera::Enabled().empty() && size == lastSize &&
	   world.device.antiAliasing == lastAntiAliasing && ui.left == previousUi.left &&
	   ui.right == previousUi.right && ui.vertices == previousUi.vertices && ui.batches == previousUi.batches)
		return false;
	lastSize = size;
	lastAntiAliasing = world.device.antiAliasing;
	// Three cases. With samples, the scene goes to a multisampled target of the scene's size.
	// Without them but scaled, it goes to the scaled target. Otherwise, or if that target is
	// refused, it goes straight to the window and sceneSize returns to size.
	glm::ivec2 sceneSize = SceneSize(size);
	const bool isMultisampled = BindMultisampleTarget(world.device.antiAliasing, sceneSize);
	if(sceneSize != size && !isMultisampled && !BindScaledTarget(sceneSize))
		sceneSize = size;
	const bool isScaled = sceneSize != size;
	targetSize = sceneSize;
	isTargetMultisampled = isMultisampled;
	glViewport(0, 0, sceneSize.x, sceneSize.y);
	// Clears obey the scissor and the write masks, so a setting left over from elsewhere would
	// keep part of the old picture.
	glDisable(GL_SCISSOR_TEST);
	glDepthMask(GL_TRUE);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

	// Everything the frame uploads goes up before its first draw: a software renderer waits
	// for the draws already queued before it lets a buffer they read change.
	UploadUi();
	// Sorted as a copy, which leaves the enabled list in its own order. The sort is stable, so
	// cameras of equal depth are drawn in the list's order.
	cameras.assign(Camera::Enabled().begin(), Camera::Enabled().end());
	std::stable_sort(cameras.begin(), cameras.end(),
	                 [](const Camera *a, const Camera *b) { return a->depth < b->depth; });
	// With no camera nothing else would clear the target, and the canvas would blend over old
	// pixels.
	if(cameras.empty())
	{
		glClearColor(0.f, 0.f, 0.f, 1.f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		++stats.clears;
	}
	for(size_t i = 0; i < cameras.size(); ++i)
	{
		// The window's size, whatever the scene is drawn at: the projections only take its
		// shape, and what the game works out from screen points stays the same.
		cameras[i]->SetPixelSize(size);
		DrawCamera(*cameras[i], i == 0);
	}
	stats.cameras = static_cast<int>(cameras.size());
	glBindVertexArray(0);
	glDisable(GL_SCISSOR_TEST);
	if(isScaled)
	{
		// The scene (resolved first when multisampled) stretched onto the window's back
		// buffer, then the canvas over it at full size.
		if(isMultisampled)
		{
			// The stretch reads scaled.color, so the samples are resolved into it first. This call
			// makes the target at the right size; the two binds after it split reading from
			// drawing.
			BindScaledTarget(sceneSize);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled.framebuffer);
			// Both rectangles are the same size because a blit that resolves samples may not
			// scale; the stretch below does the enlarging.
			glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y,
			                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
		}
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glViewport(0, 0, size.x, size.y);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_BLEND);
		glDepthMask(GL_FALSE);
		if(Ready(stretchProgram))
		{
			stretchProgram.Use();
			glUniform1i(stretchProgram.Uniform("uScene"), 0);
			glActiveTexture(GL_TEXTURE0);
			glBindTexture(GL_TEXTURE_2D, scaled.color);
			glBindVertexArray(emptyVertexArray);
			Counted(stats.fragments.stretch, [this] { DrawArrays(GL_TRIANGLES, 3, 1); });
		}
		glDepthMask(GL_TRUE);
		glEnable(GL_DEPTH_TEST);
		Counted(stats.fragments.canvas, [this, size] { DrawUi(size); });
		glBindVertexArray(0);
	}
	else
	{
		// Here the canvas is drawn into the same target as the scene, so with samples it is
		// resolved along with it.
		Counted(stats.fragments.canvas, [this, size] { DrawUi(size); });
		glBindVertexArray(0);
		if(isMultisampled)
		{
			// Resolve the samples into the window's back buffer, which ReadPixels and the
			// present read.
			glDisable(GL_SCISSOR_TEST);
			glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample.framebuffer);
			glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
			glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
			glBindFramebuffer(GL_FRAMEBUFFER, 0);
		}
	}
	TakeProgramCounts(true);
	if(++framesDrawn % PRUNE_FRAMES == 0)
		meshes.Prune();
	return true;
}

// The program must be in use already, since glUniform calls write to the current one. uFog packs
// start, end and an on/off flag into one vector.
void Renderer::SetFrameUniforms(GlProgram &program)
{
	glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(scene.cameraPosition));
	glUniform3fv(program.Uniform("uFogColor"), 1, glm::value_ptr(scene.fogColor));
	glUniform3f(program.Uniform("uFog"), scene.fogStart, scene.fogEnd, scene.isFogEnabled ? 1.f : 0.f);
}

// Collects what the camera sees into scene, clears, uploads, then draws opaque meshes, the sky,
// and last what blends. The opaque pass writes the depth that lets the later ones skip hidden
// pixels.
void Renderer::DrawCamera(const Camera &camera, bool isFirst)
{
	collector.Collect(camera, scene);
	stats.meshInstances += static_cast<int>(scene.instances.size());
	stats.meshBatches += static_cast<int>(scene.batches.size());
	stats.lights += static_cast<int>(scene.lights.size());
	stats.shadows += static_cast<int>(scene.shadows.size());
	stats.particles += static_cast<int>(scene.particles.size());

	GLbitfield clear = GL_DEPTH_BUFFER_BIT;
	// A camera that clears depth only keeps the picture below it. The first one has nothing below,
	// so its colour is cleared too, to black for DepthOnly.
	if(scene.clear != CameraClear::DepthOnly || isFirst)
	{
		glm::vec3 color(0.f);
		if(scene.clear == CameraClear::SolidColor)
			color = glm::vec3(scene.clearColor);
		else if(scene.clear == CameraClear::Sky)
			color = scene.isFogEnabled ? scene.fogColor : scene.skyHorizon;
		glClearColor(color.x, color.y, color.z, 1.f);
		clear |= GL_COLOR_BUFFER_BIT;
	}
	glDepthMask(GL_TRUE);
	glClear(clear);
	++stats.clears;

	// Everything the light block and the instances need, uploaded once for the camera.
	std::vector<glm::vec4> &block = lightBlock;
	// Three arrays one after the other, not one record per light: light 2 fills entries 2,
	// MAX_SCENE_LIGHTS + 2 and 2 * MAX_SCENE_LIGHTS + 2. Unused entries are zero. The loop relies
	// on scene.lights holding at most MAX_SCENE_LIGHTS.
	block.assign(3 * MAX_SCENE_LIGHTS, glm::vec4(0.f));
	for(size_t i = 0; i < scene.lights.size(); ++i)
	{
		block[i] = scene.lights[i].positionRange;
		block[MAX_SCENE_LIGHTS + i] = scene.lights[i].radianceCone;
		block[2 * MAX_SCENE_LIGHTS + i] = scene.lights[i].directionSoft;
	}
	glBindBuffer(GL_UNIFORM_BUFFER, lightBuffer);
	glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(block.size() * sizeof(glm::vec4)),
	                block.data());
	glBindBufferBase(GL_UNIFORM_BUFFER, LIGHT_BLOCK_BINDING, lightBuffer);
	Upload(GL_ARRAY_BUFFER, instanceBuffer, scene.instances);
	if(!scene.shadows.empty())
		Upload(GL_ARRAY_BUFFER, shadowBuffer, scene.shadows);
	if(!scene.particles.empty())
		Upload(GL_ARRAY_BUFFER, particleBuffer, scene.particles);

	glEnable(GL_DEPTH_TEST);
	// Less-or-equal lets the sky, drawn at the far plane, pass where the clear left a depth of
	// exactly 1.
	glDepthFunc(GL_LEQUAL);
	glEnable(GL_CULL_FACE);
	glCullFace(GL_BACK);
	glFrontFace(GL_CCW);
	glDisable(GL_BLEND);
	Counted(stats.fragments.opaque, [this] { DrawBatches(false); });
	// The sky after the opaque meshes, on the far plane: only the pixels they left free pay for it.
	if(scene.clear == CameraClear::Sky)
		Counted(stats.fragments.sky, [this] { DrawSky(); });
	// Blended draws test depth but do not write it, so their order decides the result: shadows on
	// the ground, then transparent meshes, then particles over both.
	Counted(stats.fragments.blended, [this] {
		DrawShadows();
		DrawBatches(true);
		DrawParticles();
	});
	glDisable(GL_CULL_FACE);
}

void Renderer::DrawSky()
{
	// Only where some pixel above the horizon is left uncovered. With samples, the pixels'
	// centres that SkyWindow looks at are not all the rasteriser samples.
	PixelRect window{{0, 0}, targetSize};
	if(isCuttingSky && !isTargetMultisampled)
		window = skyWindow.Find(scene, targetSize);
	stats.skyPixels += window.Area();
	if(window.IsEmpty() || !Ready(skyProgram))
		return;
	glEnable(GL_SCISSOR_TEST);
	glScissor(window.min.x, window.min.y, window.max.x - window.min.x, window.max.y - window.min.y);
	skyProgram.Use();
	const glm::mat4 viewProjection = scene.projection * scene.view;
	glUniformMatrix4fv(skyProgram.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
	glUniform3fv(skyProgram.Uniform("uCameraPosition"), 1, glm::value_ptr(scene.cameraPosition));
	glUniform3fv(skyProgram.Uniform("uSkyTop"), 1, glm::value_ptr(scene.skyTop));
	glUniform3fv(skyProgram.Uniform("uSkyHorizon"), 1, glm::value_ptr(scene.skyHorizon));
	glUniform1f(skyProgram.Uniform("uSkyPower"), scene.skyPower);
	glUniform3fv(skyProgram.Uniform("uFogColor"), 1, glm::value_ptr(scene.fogColor));
	glUniform1f(skyProgram.Uniform("uFogEnabled"), scene.isFogEnabled ? 1.f : 0.f);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LEQUAL);
	glDepthMask(GL_FALSE);
	glDisable(GL_BLEND);
	// The dome is seen from inside, so culling is off for it; the settings DrawCamera made are put
	// back after the draw.
	glDisable(GL_CULL_FACE);
	glBindVertexArray(skyArray);
	Draw(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_INT, nullptr, 1);
	glDepthMask(GL_TRUE);
	glEnable(GL_CULL_FACE);
	glDisable(GL_SCISSOR_TEST);
}

void Renderer::SetMeshUniforms(GlProgram &program)
{
	program.Use();
	const glm::mat4 viewProjection = scene.projection * scene.view;
	glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
	glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(scene.ambient));
	glUniform3fv(program.Uniform("uSunDirection"), 1, glm::value_ptr(scene.sunDirection));
	glUniform3fv(program.Uniform("uSunRadiance"), 1, glm::value_ptr(scene.sunRadiance));
	glUniform1i(program.Uniform("uTexture"), 0);
	SetFrameUniforms(program);
}

void Renderer::DrawBatches(bool isTransparent)
{
	// The textured program is built when a batch of this pass first asks for a picture. If the
	// driver refuses it, hasTextured turns false and those batches are drawn by the plain program.
	bool hasTextured = false;
	for(const MeshBatch &batch : scene.batches)
		hasTextured = hasTextured || (batch.isTransparent == isTransparent && batch.textureName);
	hasTextured = hasTextured && Ready(texturedMeshProgram);
	if(!Ready(meshProgram))
		return;
	if(hasTextured)
		SetMeshUniforms(texturedMeshProgram);
	// Set last on purpose: it leaves meshProgram in use, which is what current starts from.
	SetMeshUniforms(meshProgram);
	const GlProgram *current = &meshProgram;
	if(isTransparent)
	{
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glDepthMask(GL_FALSE);
	}
	glActiveTexture(GL_TEXTURE0);
	for(const MeshBatch &batch : scene.batches)
	{
		if(batch.isTransparent != isTransparent)
			continue;
		// Has to come before the bindings below: Get may upload the mesh, which binds its own
		// buffers and unbinds the vertex array.
		const GpuMesh *gpu = meshes.Get(batch.mesh);
		if(!gpu)
			continue;
		GLuint texture = 0;
		// (drawn without its picture when the driver refused the textured build)
		if(batch.textureName && hasTextured)
			texture = textures.Get(*batch.textureName);
		const GlProgram *program = texture ? &texturedMeshProgram : &meshProgram;
		if(program != current)
		{
			program->Use();
			current = program;
		}
		if(texture)
			glBindTexture(GL_TEXTURE_2D, texture);

		glBindVertexArray(gpu->vertexArray);
		glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
		// GL 3.3 has no base instance for draws, so the attribute pointers are moved to the
		// batch's first instance: with firstInstance 5 they start 5 strides in.
		const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(MeshInstance);
		// A mat4 attribute takes four locations, here 4 to 7, one column of 16 bytes each at
		// offsets 0, 16, 32 and 48 within model.
		for(GLuint column = 0; column < 4; ++column)
		{
			glEnableVertexAttribArray(4 + column);
			glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
			                      Offset(base + offsetof(MeshInstance, model) + column * sizeof(glm::vec4)));
			glVertexAttribDivisor(4 + column, 1);
		}
		glEnableVertexAttribArray(8);
		glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
		                      Offset(base + offsetof(MeshInstance, color)));
		glVertexAttribDivisor(8, 1);
		glEnableVertexAttribArray(9);
		glVertexAttribIPointer(9, 2, GL_UNSIGNED_INT, INSTANCE_STRIDE,
		                       Offset(base + offsetof(MeshInstance, lights)));
		glVertexAttribDivisor(9, 1);
		glEnableVertexAttribArray(10);
		glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, INSTANCE_STRIDE,
		                      Offset(base + offsetof(MeshInstance, lightCount)));
		glVertexAttribDivisor(10, 1);
		Draw(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
		     static_cast<GLsizei>(batch.instanceCount));
	}
	if(isTransparent)
	{
		glDisable(GL_BLEND);
		glDepthMask(GL_TRUE);
	}
}

void Renderer::DrawShadows()
{
	if(scene.shadows.empty() || !Ready(shadowProgram))
		return;
	shadowProgram.Use();
	const glm::mat4 viewProjection = scene.projection * scene.view;
	glUniformMatrix4fv(shadowProgram.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
	glUniform4fv(shadowProgram.Uniform("uShadowColor"), 1, glm::value_ptr(scene.shadowColor));
	SetFrameUniforms(shadowProgram);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDepthMask(GL_FALSE);
	glDisable(GL_CULL_FACE);
	// Pulled towards the camera in depth, so the blobs win over the ground they lie on.
	glEnable(GL_POLYGON_OFFSET_FILL);
	glPolygonOffset(-2.f, -2.f);
	glBindVertexArray(shadowArray);
	DrawArrays(GL_TRIANGLE_STRIP, 4, static_cast<GLsizei>(scene.shadows.size()));
	// Offset and culling are put back because the transparent meshes drawn next rely on
	// DrawCamera's settings.
	glDisable(GL_POLYGON_OFFSET_FILL);
	glEnable(GL_CULL_FACE);
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
}

void Renderer::DrawParticles()
{
	if(scene.particles.empty() || !Ready(particleProgram))
		return;
	particleProgram.Use();
	glUniformMatrix4fv(particleProgram.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(scene.view));
	glUniformMatrix4fv(particleProgram.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(scene.projection));
	SetFrameUniforms(particleProgram);
	glEnable(GL_BLEND);
	// With depth writes off, particles cannot cut holes in one another; the opaque meshes still
	// hide them.
	glDepthMask(GL_FALSE);
	glDisable(GL_CULL_FACE);
	glBindVertexArray(particleArray);
	const size_t blended = scene.additiveStart;
	const size_t additive = scene.particles.size() - blended;
	if(blended > 0)
	{
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		DrawArrays(GL_TRIANGLE_STRIP, 4, static_cast<GLsizei>(blended));
	}
	if(additive > 0)
	{
		// The additive particles sit after the blended ones in the same buffer.
		for(GLuint attribute = 0; attribute < 2; ++attribute)
			glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
			                      Offset(blended * sizeof(ParticleInstance) + attribute * sizeof(glm::vec4)));
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		DrawArrays(GL_TRIANGLE_STRIP, 4, static_cast<GLsizei>(additive));
		for(GLuint attribute = 0; attribute < 2; ++attribute)
			glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
			                      Offset(attribute * sizeof(glm::vec4)));
	}
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glEnable(GL_CULL_FACE);
}

void Renderer::CollectUi(World &world, glm::ivec2 size)
{
	const CanvasScaler scaler(size.x, size.y);
	// Widgets anchored to the window's edges follow its shape before they are collected.
	world.ui().SetScreenSize(size);
	uiCollector->Collect(world, scaler, ui);
	if(!overlayText.empty())
		uiCollector->AddOverlayText(ui, overlayText);
	stats.uiQuads = static_cast<int>(ui.QuadCount());
}

void Renderer::UploadUi()
{
	if(ui.vertices.empty())
		return;
	// Two triangles per quad from a shared index list, grown as the canvas fills up.
	if(ui.QuadCount() > uiIndexQuads)
	{
		// At least doubled, so a slowly growing canvas does not rebuild the list at each step: 120
		// quads with room for 100 make room for 200, 500 make room for 500. The indices depend on
		// a quad's number alone and stay good between frames.
		uiIndexQuads = std::max(ui.QuadCount(), uiIndexQuads * 2);
		std::vector<uint32_t> indices(uiIndexQuads * 6);
		for(size_t quad = 0; quad < uiIndexQuads; ++quad)
		{
			const uint32_t first = static_cast<uint32_t>(quad * 4);
			// Quad 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11: both triangles share the
			// diagonal from bottom-left to top-right.
			const uint32_t pattern[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
			std::copy(pattern, pattern + 6, indices.begin() + static_cast<long>(quad * 6));
		}
		// Brings uiIndexBuffer with it as the element buffer; without the array bound, the upload
		// would miss it.
		glBindVertexArray(uiArray);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
		             indices.data(), GL_STATIC_DRAW);
	}
	glBindVertexArray(uiArray);
	Upload(GL_ARRAY_BUFFER, uiBuffer, ui.vertices);
	glBindVertexArray(0);
}

// Walks the batches in order, since later quads cover earlier ones, and within a batch draws runs
// of quads of one mode with the program made for it. Depth testing is off, so order alone decides
// what is on top.
void Renderer::DrawUi(glm::ivec2 size)
{
	if(ui.vertices.empty())
		return;
	const CanvasScaler scaler(size.x, size.y);
	glBindVertexArray(uiArray);
	const glm::mat4 projection = glm::ortho(ui.left, ui.right, ui.bottom, ui.top, -1.f, 1.f);
	// A program holds its own uniform values, so each one used needs these set in every frame: the
	// canvas may have changed size since.
	const auto setUniforms = [&projection, &scaler](GlProgram &program) {
		program.Use();
		glUniformMatrix4fv(program.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
		glUniform1f(program.Uniform("uUnitsPerPixel"), 1.f / scaler.PixelsPerUnit());
		glUniform1i(program.Uniform("uTexture"), 0);
	};
	// The build for every kind of quad is made the first time a run of pictures needs it.
	for(GlProgram *program : {&uiProgram, &uiSolidProgram, &uiTextProgram, &uiFlatProgram})
		if(program->IsBuilt())
			setUniforms(*program);
	const GlProgram *current = nullptr; // the uniform loop above leaves the last program in use
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_CULL_FACE);
	glDepthMask(GL_FALSE);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glActiveTexture(GL_TEXTURE0);
	const auto modeOf = [this](uint32_t quad) { return ui.vertices[static_cast<size_t>(quad) * 4].mode; };
	for(const UiBatch &batch : ui.batches)
	{
		if(batch.quadCount == 0)
			continue;
		GLuint texture = whiteTexture;
		if(batch.texture == UiBatch::Texture::Font && fontTexture)
			texture = fontTexture;
		else if(batch.texture == UiBatch::Texture::Sprite)
			if(const GLuint sprite = textures.Get(*batch.spriteName))
				texture = sprite;
		glBindTexture(GL_TEXTURE_2D, texture);
		// A batch shares its texture, not its kind of quad: each run of plain or text quads in it
		// is drawn by the build made for that kind, which is most of the canvas's pixels.
		const uint32_t end = batch.firstQuad + batch.quadCount;
		// A font batch with 4 plain quads followed by 6 glyphs makes two runs, 0 to 3 and 4 to 9,
		// and so two draws.
		for(uint32_t first = batch.firstQuad; first < end;)
		{
			const float mode = modeOf(first);
			uint32_t last = first + 1;
			while(last < end && modeOf(last) == mode)
				++last;
			// Textured quads fall through to the general build, which is the one that may not
			// exist yet.
			GlProgram *program = mode == static_cast<float>(UiQuadMode::Solid)  ? &uiSolidProgram
			                     : mode == static_cast<float>(UiQuadMode::Text) ? &uiTextProgram
			                     : mode == static_cast<float>(UiQuadMode::Flat) ? &uiFlatProgram
			                                                                    : &uiProgram;
			if(!program->IsBuilt())
			{
				if(!Ready(*program))
				{
					// Moves past the run before continuing, or the loop would come back to it for
					// ever.
					first = last;
					continue;
				}
				setUniforms(*program);
				current = program;
			}
			if(program != current)
			{
				program->Use();
				current = program;
			}
			// Six indices of 4 bytes per quad: a run of quads 4 to 9 draws 36 indices from byte
			// 96.
			Draw(GL_TRIANGLES, static_cast<GLsizei>((last - first) * 6), GL_UNSIGNED_INT,
			     Offset(static_cast<size_t>(first) * 6 * sizeof(uint32_t)), 1);
			first = last;
		}
	}
	glDisable(GL_BLEND);
	glDepthMask(GL_TRUE);
	glEnable(GL_DEPTH_TEST);
}

// Reads the window's back buffer, where Render leaves the finished frame, as rows from the top
// down. Call it with the size last rendered and before the buffers are swapped, since the back
// buffer's contents are undefined after that.
void Renderer::ReadPixels(glm::ivec2 size, std::vector<uint8_t> &rgba) const
{
	size = glm::max(size, glm::ivec2(1));
	const size_t row = static_cast<size_t>(size.x) * 4;
	rgba.resize(row * static_cast<size_t>(size.y));
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadBuffer(GL_BACK);
	glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	// OpenGL's rows start at the bottom; pictures start at the top.
	std::vector<uint8_t> swap(row);
	// Swaps rows from the outside in and stops at half: of 5 rows, 0 changes with 4 and 1 with 3,
	// and row 2 is already in place.
	for(int y = 0; y < size.y / 2; ++y)
	{
		uint8_t *top = rgba.data() + static_cast<size_t>(y) * row;
		uint8_t *bottom = rgba.data() + static_cast<size_t>(size.y - 1 - y) * row;
		std::memcpy(swap.data(), top, row);
		std::memcpy(top, bottom, row);
		std::memcpy(bottom, swap.data(), row);
	}
	// The frame is opaque whatever the blending left in the alpha channel.
	for(size_t i = 3; i < rgba.size(); i += 4)
		rgba[i] = 255;
}
