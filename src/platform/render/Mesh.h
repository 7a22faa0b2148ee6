// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// An axis-aligned box in some space (a mesh's own, or the world's). Empty until a point is added.
struct Bounds {
	glm::vec3 min{0.f};
	glm::vec3 max{0.f};
	bool isEmpty = true;

	void Encapsulate(const glm::vec3 &point);
	glm::vec3 Center() const { return (min + max) * .5f; }
	glm::vec3 Size() const { return isEmpty ? glm::vec3(0.f) : max - min; }
	// The box around this one after transforming it (eight corners) by matrix.
	Bounds Transformed(const glm::mat4 &matrix) const;
};

// Triangles with per-vertex attributes, ready to draw: every attribute vector has one entry
// per vertex (colors and uvs may be left empty: white and (0, 0)), and indices hold three
// vertex numbers per triangle, counter-clockwise seen from the front. Meshes are built once
// (MeshBuilder) and shared by any number of MeshRenderers through a shared_ptr; the renderer
// uploads each Mesh once and again only when `version` changes.
struct Mesh {
	std::vector<glm::vec3> positions; // m, in the mesh's own space
	std::vector<glm::vec3> normals;   // unit length
	std::vector<glm::vec4> colors;    // red, green, blue, alpha 0-1, multiplied by the material colour
	std::vector<glm::vec2> uvs;       // texture coordinates, (0, 0) bottom-left of the texture
	std::vector<uint32_t> indices;
	// Flat four-sided faces of the mesh that its own opaque triangles cover whole (a wall's
	// front, say), corners in the order of its triangles, counter-clockwise from the front:
	// the renderer leaves the sky out of the part of the screen they hide. Optional; a mesh
	// without any is drawn the same, only its sky is not cut.
	std::vector<std::array<glm::vec3, 4>> occluders;

	// Bump after changing the vectors of a mesh already drawn, so the renderer uploads it again.
	uint32_t version = 0;

	size_t VertexCount() const { return positions.size(); }
	size_t TriangleCount() const { return indices.size() / 3; }
	// The box around every position; empty for a mesh without vertices.
	Bounds LocalBounds() const;
	// Whether the vectors agree in length and every index names a vertex; the renderer
	// refuses (and logs) a mesh that is not.
	bool IsValid() const;
};

// A long mesh cut across z into `slices` equal slices from `from` to `to`, so that culling can
// leave out the slices out of view: each triangle goes to the slice that holds all of it, and
// one that reaches over a slice's edge or lies outside the range goes to the last mesh of the
// result (after the slices). Every mesh keeps only the vertices its triangles use, and the
// occluders whose corners all lie in its slice (the others go to the last mesh), which are
// the ones whose triangles it holds.
std::vector<Mesh> SliceAlongZ(const Mesh &mesh, float from, float to, int slices);
