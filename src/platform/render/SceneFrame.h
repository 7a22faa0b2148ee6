// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MeshRenderer;
class Transform;

// What one camera sees this frame, sorted into batches for the GPU: the sky, fog and sun,
// the lights, the mesh instances grouped by mesh and texture, the blob shadows and the
// particles. Plain data built headless by SceneCollector and drawn by the GL renderer, so
// the batching and light choice are testable without a display.

inline constexpr int MAX_SCENE_LIGHTS = 64;     // point and spot lights in one frame
inline constexpr int MAX_LIGHTS_PER_OBJECT = 8; // of those, lighting one mesh instance
inline constexpr uint8_t NO_LIGHT = 0xFF;

// A point or spot light as the shaders read it (std140: three vec4).
struct SceneLight {
	glm::vec4 positionRange{0.f}; // world position, range (m)
	glm::vec4 radianceCone{0.f};  // colour * intensity; cosine of the cone's half angle (-2: a point light)
	glm::vec4 directionSoft{0.f}; // spot direction (unit); cosine where the cone's edge starts to fade
};

// One mesh drawn once: the per-instance vertex data (96 bytes).
struct MeshInstance {
	glm::mat4 model{1.f};
	glm::vec4 color{1.f};                            // the material colour
	uint32_t lights[2] = {0xFFFFFFFFu, 0xFFFFFFFFu}; // eight 8-bit SceneLight indices, NO_LIGHT = none
	float lightCount = 0.f;
	float isEmissive = 0.f; // 1: unlit
};

// Consecutive instances sharing a mesh and a texture: one draw call.
struct MeshBatch {
	std::shared_ptr<const Mesh> mesh;
	const std::string *textureName = nullptr; // null: untextured
	bool isTransparent = false;
	uint32_t firstInstance = 0;
	uint32_t instanceCount = 0;
};

// A soft dark patch on the ground under a shadow-casting renderer.
struct ShadowBlob {
	glm::vec3 center{0.f};     // on the ground, m
	float alpha = 0.f;         // 0-1, fading with height above the ground
	glm::vec2 axisX{1.f, 0.f}; // half extent along the object's right, in world x/z
	glm::vec2 axisZ{0.f, 1.f}; // half extent along the object's forward
};

struct ParticleInstance {
	glm::vec3 position{0.f};
	float size = 0.f; // m across
	glm::vec4 color{1.f};
};

struct SceneFrame {
	// The camera.
	glm::mat4 view{1.f};
	glm::mat4 projection{1.f};
	glm::vec3 cameraPosition{0.f};
	CameraClear clear = CameraClear::Sky;
	glm::vec4 clearColor{0.f};

	// Sky, fog, ambient light and sun (linear 0-1 colours).
	glm::vec3 skyTop{0.f};
	glm::vec3 skyHorizon{0.f};
	float skyPower = 1.f;
	bool isFogEnabled = false;
	glm::vec3 fogColor{0.f};
	float fogStart = 0.f;
	float fogEnd = 1.f;
	glm::vec3 ambient{0.f};
	glm::vec3 sunDirection{0.f, 1.f, 0.f}; // unit, from surfaces towards the sun
	glm::vec3 sunRadiance{0.f};            // 0 without a sun
	glm::vec4 shadowColor{0.f};

	std::vector<SceneLight> lights;
	std::vector<MeshInstance> instances;
	std::vector<MeshBatch> batches; // opaque first, then transparent from far to near
	std::vector<ShadowBlob> shadows;
	std::vector<ParticleInstance> particles; // blended ones first, additive from additiveStart
	size_t additiveStart = 0;
	// With a sky to draw: the occluders (Mesh::occluders) of the opaque meshes drawn, in world
	// space, which hide the sky behind them.
	std::vector<std::array<glm::vec3, 4>> occluders;

	void Clear();
};

// Builds the SceneFrame of a camera from the renderers, lights, particle systems and the
// active RenderSettings that are switched on. Frustum-culls renderers by their bounds, keeps
// the MAX_SCENE_LIGHTS lights nearest the camera among those in view, and gives each instance
// the MAX_LIGHTS_PER_OBJECT strongest lights that reach its bounds. Animator poses are applied
// to the placements it reads. Reuses its storage between frames.
class SceneCollector {
public:
	void Collect(const Camera &camera, SceneFrame &frame);

	// The world matrix the renderer draws a transform with: its placement with the pose of
	// every playing Animator on it or its parents put in.
	glm::mat4 RenderMatrix(const Transform &transform) const;

	// Renderers looked at and drawn in the last Collect (after culling), for tests and the benchmark.
	size_t CandidateCount() const { return candidateCount; }
	size_t DrawnCount() const { return drawnCount; }

private:
	struct BoundsEntry {
		std::weak_ptr<const Mesh> mesh;
		uint32_t version = 0;
		Bounds bounds;
	};
	struct Candidate {
		const MeshRenderer *renderer = nullptr;
		const std::shared_ptr<const Mesh> *mesh = nullptr; // the renderer's mesh or its farMesh
		glm::mat4 model{1.f};
		Bounds worldBounds;
		float distance = 0.f; // m from the camera, for transparent order
	};
	const Bounds &LocalBounds(const std::shared_ptr<const Mesh> &mesh);
	void CollectAnimated();
	void CollectLights(const glm::vec4 (&planes)[6], SceneFrame &frame);
	void AssignLights(const Bounds &bounds, MeshInstance &instance) const;
	void CollectParticles(SceneFrame &frame) const;

	std::unordered_map<const Mesh *, BoundsEntry> boundsCache;
	std::vector<Candidate> candidates;
	std::vector<const Transform *> animated;
	std::vector<std::pair<float, int>> scratch;
	mutable std::vector<std::pair<float, uint8_t>> nearest;
	const std::vector<SceneLight> *frameLights = nullptr; // during Collect
	size_t candidateCount = 0;
	size_t drawnCount = 0;
	uint64_t framesCollected = 0;
};
