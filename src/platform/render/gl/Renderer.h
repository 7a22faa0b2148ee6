// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/SceneFrame.h"
#include "platform/render/SkyWindow.h"
#include "platform/render/UiFrame.h"
#include "platform/render/gl/GlResources.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

class Font;
class World;

// What the last frame cost the GPU, for the benchmark and the tests.
// The fragments each part of a frame wrote (those that passed the depth test, or samples
// with anti-aliasing), counted only while Renderer::SetCountingFragments is on: which
// program the rasteriser spends its time in.
struct FragmentCounts {
	int64_t opaque = 0;  // the opaque mesh batches, both builds of the mesh program
	int64_t sky = 0;     // the sky dome
	int64_t blended = 0; // blob shadows, transparent meshes and particles
	int64_t stretch = 0; // a scene drawn below full size, stretched over the window
	int64_t canvas = 0;  // the canvas and the frame-time overlay

	bool operator==(const FragmentCounts &) const = default;
};

struct FrameStats {
	int drawCalls = 0;
	int cameras = 0;
	int meshInstances = 0; // mesh renderers drawn, after culling
	int meshBatches = 0;
	int lights = 0; // point and spot lights in use (summed over cameras)
	int shadows = 0;
	int particles = 0;
	int uiQuads = 0;
	int64_t vertices = 0;     // vertices the indexed draws fetched (indices times instances)
	int64_t triangles = 0;    // triangles sent, every draw's (instances included)
	int clears = 0;           // glClear calls
	int programBinds = 0;     // glUseProgram calls
	int uniformUploads = 0;   // glUniform calls (the light block and the buffers not counted)
	int64_t skyPixels = 0;    // the pixels of the rectangles the sky was drawn in (SkyWindow)
	FragmentCounts fragments; // all zero unless the renderer counts them
};

// The OpenGL back end: draws a World into the current GL context. For each enabled camera
// in increasing depth: a clear, the opaque mesh batches as instanced draws lit per vertex by
// the sun, the ambient light and up to eight point or spot lights each, the sky gradient in
// the pixels they left free, the blob shadows, the transparent meshes from far to near, the
// particles; distance fog on all of it. Then the UI canvas on top, scaled to the window
// (CanvasScaler). Needs an OpenGL 3.3 core context made current by its Window; everything
// else it reads from the World.
class Renderer {
public:
	// Builds the shaders and the font atlas. Null with error set to one line on failure (no
	// context, shaders the driver refuses). A missing font only leaves labels out, logged.
	static std::unique_ptr<Renderer> Create(std::string &error);
	~Renderer();
	Renderer(const Renderer &) = delete;
	Renderer &operator=(const Renderer &) = delete;

	// Draws the world into the default framebuffer of the given size in pixels, and tells
	// every camera that size (Camera::SetPixelSize). With the device's anti-aliasing above 0
	// the frame is drawn into a multisampled target of that many samples (at most what the
	// driver offers) and resolved into the default framebuffer.
	// Below a render scale of 1 the cameras draw into a target of that share of the width
	// and height, stretched (filtered) onto the window before the canvas is drawn over it at
	// full size.
	// Returns false, having drawn nothing, when isSkippedWhenUnchanged and the frame would be
	// the last one again: no camera is enabled and the canvas, the size and the anti-aliasing
	// are those of the last frame drawn (an idle menu). The last frame's pixels are then still
	// the ones to show.
	bool Render(World &world, glm::ivec2 size, bool isSkippedWhenUnchanged = false);
	const FrameStats &Stats() const { return stats; }

	// The share of the window's width and height the 3D scene is drawn at: 0.5 to 1 (values
	// outside are clamped, anything not a number is 1). The canvas always has every pixel.
	static constexpr float MIN_RENDER_SCALE = 0.5f;
	static float ClampRenderScale(float scale);
	void SetRenderScale(float scale) { renderScale = ClampRenderScale(scale); }
	float RenderScale() const { return renderScale; }
	// Counts the fragments of each part of the frames drawn while on (Stats().fragments). Each
	// counted part waits for the rasteriser before the next is sent, so a counted frame is
	// for measuring, never for timing or showing at speed.
	void SetCountingFragments(bool isCounting) { isCountingFragments = isCounting; }
	// Whether the sky is drawn only in the rectangle where the occluders leave it pixels to
	// show in (SkyWindow; on by default, not with anti-aliasing). Off, over every pixel above
	// the horizon: the same picture, to compare.
	void SetCuttingSky(bool isCutting) { isCuttingSky = isCutting; }
	// Text drawn over the canvas in the top left corner (the frame-time overlay); empty: none.
	void SetOverlayText(const std::string &text) { overlayText = text; }

	// The size the scene is drawn at for a window of this size at the render scale.
	glm::ivec2 SceneSize(glm::ivec2 size) const;
	// The frame just drawn as RGBA rows from the top, size.x * size.y * 4 bytes; read from
	// the back buffer, so call it after Render and before the window presents.
	void ReadPixels(glm::ivec2 size, std::vector<uint8_t> &rgba) const;

	// The parts of the frame, public for tests that look at what was drawn.
	const SceneFrame &LastSceneFrame() const { return scene; }
	const UiFrame &LastUiFrame() const { return ui; }
	UiCollector &Canvas() { return *uiCollector; }

private:
	Renderer() = default;
	bool Build(std::string &error);
	void BuildSkyDome();
	void DrawCamera(const Camera &camera, bool isFirst);
	void DrawSky();
	void DrawBatches(bool isTransparent);
	void DrawShadows();
	void DrawParticles();
	void CollectUi(World &world, glm::ivec2 size);
	void UploadUi();
	void DrawUi(glm::ivec2 size);
	void SetFrameUniforms(GlProgram &program);
	// Builds a program kept for later (GlProgram::Keep) the first time a frame draws with it;
	// false when the driver refused it, logged once: what it draws is then left out.
	bool Ready(GlProgram &program);
	// Moves the programs' bind and uniform counts into stats (a reset when discarded).
	void TakeProgramCounts(bool isKept);
	void SetMeshUniforms(GlProgram &program);
	// Binds a multisampled target of this size for the frame, made or remade as needed;
	// false (and the default framebuffer bound) when samples is 0 or the driver refuses it.
	bool BindMultisampleTarget(int samples, glm::ivec2 size);
	void ReleaseMultisampleTarget();
	// Binds the single-sample target of this size the scene is drawn into below a render
	// scale of 1 (or resolved into, with anti-aliasing), made or remade as needed; false
	// (and the default framebuffer bound) when the driver refuses it.
	bool BindScaledTarget(glm::ivec2 size);
	void ReleaseScaledTarget();
	void Draw(GLenum mode, GLsizei count, GLenum indexType, const void *offset, GLsizei instances);
	void DrawArrays(GLenum mode, GLsizei count, GLsizei instances);
	// Runs draw; while counting, adds the fragments it wrote to count.
	template <class Draws> void Counted(int64_t &count, Draws &&draw);

	GlProgram meshProgram;         // untextured batches: lit and fogged per vertex
	GlProgram texturedMeshProgram; // batches with a picture: textured, lit and fogged per pixel
	GlProgram skyProgram;
	GlProgram stretchProgram; // the scene drawn below full size, stretched over the window
	GlProgram shadowProgram;
	GlProgram particleProgram;
	GlProgram uiProgram;      // every kind of canvas quad: pictures, and runs of mixed kinds
	GlProgram uiSolidProgram; // plain rounded rectangles only
	GlProgram uiTextProgram;  // glyphs only
	GlProgram uiFlatProgram;  // flat quads only: the colour, no edge
	MeshCache meshes;
	TextureCache textures;
	GLuint emptyVertexArray = 0; // for draws that take everything from the vertex number
	GLuint skyArray = 0, skyBuffer = 0, skyIndexBuffer = 0;
	GLsizei skyIndexCount = 0;
	GLuint instanceBuffer = 0;
	GLuint lightBuffer = 0;
	GLuint shadowArray = 0, shadowBuffer = 0;
	GLuint particleArray = 0, particleBuffer = 0;
	GLuint uiArray = 0, uiBuffer = 0, uiIndexBuffer = 0;
	size_t uiIndexQuads = 0;
	struct MultisampleTarget {
		GLuint framebuffer = 0, color = 0, depth = 0;
		glm::ivec2 size{0};
		int samples = 0;        // of the target in use; 0 while none is
		int requested = 0;      // the device's count it was made for
		bool isRefused = false; // the driver refused this request; not tried again until it changes
	} multisample;
	struct ScaledTarget {
		GLuint framebuffer = 0, color = 0, depth = 0;
		glm::ivec2 size{0};
		bool isRefused = false; // the driver refused it once: the scene is drawn at full size
	} scaled;
	float renderScale = 1.f;
	bool isCountingFragments = false;
	bool isCuttingSky = true;
	SkyWindow skyWindow;
	glm::ivec2 targetSize{0}; // of the target the cameras draw into this frame
	bool isTargetMultisampled = false;
	GLuint fragmentQuery = 0; // made on the first counted part
	std::string overlayText;
	GLuint fontTexture = 0;
	GLuint whiteTexture = 0;

	std::unique_ptr<Font> font;
	SceneCollector collector;
	std::unique_ptr<UiCollector> uiCollector;
	SceneFrame scene;
	UiFrame ui;
	UiFrame previousUi; // the canvas of the frame before, to see an unchanged one
	glm::ivec2 lastSize{0};
	int lastAntiAliasing = -1; // none drawn yet
	std::vector<Camera *> cameras;
	std::vector<glm::vec4> lightBlock;
	FrameStats stats;
	uint64_t framesDrawn = 0;
};
