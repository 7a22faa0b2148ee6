// SPDX-License-Identifier: MIT
#pragma once

#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

// Builds low-poly, flat-shaded meshes out of simple parts: every face gets its own vertices
// and its face normal, so lighting shows each facet. Parts are added in the builder's
// current placement (SetPlacement), with a colour per part baked into the vertex colours,
// and all end up in one Mesh, so a whole car or house draws as one piece. Sizes are in m;
// the axes are the runtime's (x right, y up, z forward). A part with a size, radius or
// side count out of range is skipped with a logged error rather than producing broken
// triangles.
//
//   MeshBuilder car;
//   car.BevelledBox({0, .6f, 0}, {1.8f, .7f, 4.2f}, .12f, red);
//   car.SetPlacement(glm::translate(glm::mat4(1), {.9f, .35f, 1.3f}));
//   car.Wheel({0, 0, 0}, .35f, .25f, 12, tyre, rim);
//   std::shared_ptr<const Mesh> mesh = car.BuildShared();
class MeshBuilder {
public:
	// Placement of the parts added from now on (and of Append): a matrix from the part's
	// coordinates to the mesh's. Starts as the identity.
	void SetPlacement(const glm::mat4 &placement);
	const glm::mat4 &Placement() const { return placement; }

	// A box centred on center with the given size along x, y and z: 6 faces, 12 triangles.
	MeshBuilder &Box(const glm::vec3 &center, const glm::vec3 &size, const glm::vec4 &color);
	// A box whose twelve edges are cut off by bevel (m, at most half the smallest side):
	// 6 faces, 12 edge strips and 8 corner triangles.
	MeshBuilder &BevelledBox(const glm::vec3 &center, const glm::vec3 &size, float bevel,
	                         const glm::vec4 &color);
	// A box whose top face (at center.y + size.y / 2) is topSize wide and deep instead of
	// size.x by size.z, kept centred: a car's cabin, a roof, a lamp shade.
	MeshBuilder &TaperedBox(const glm::vec3 &center, const glm::vec3 &size, const glm::vec2 &topSize,
	                        const glm::vec4 &color);
	// A box whose top slopes from full height at the back (-z) to frontHeight (m, 0 to
	// size.y) at the front (+z): a bonnet, a ramp, a wind deflector. 0 makes a triangular prism.
	MeshBuilder &Wedge(const glm::vec3 &center, const glm::vec3 &size, float frontHeight,
	                   const glm::vec4 &color);
	// A cylinder along the x axis (a wheel's axle direction), centred on center, with caps;
	// sides 3 to 64.
	MeshBuilder &Cylinder(const glm::vec3 &center, float radius, float length, int sides,
	                      const glm::vec4 &color);
	// A wheel along the x axis: a tyre cylinder and, on both caps, a slightly raised rim
	// disc of 0.6 of the radius in rimColor, so a spinning wheel shows.
	MeshBuilder &Wheel(const glm::vec3 &center, float radius, float width, int sides,
	                   const glm::vec4 &tyreColor, const glm::vec4 &rimColor);
	// A cone standing on its base (a circle of radius around baseCenter, in the xz plane)
	// with its tip height above: trees, traffic cones, cacti tops. Sides 3 to 64.
	MeshBuilder &Cone(const glm::vec3 &baseCenter, float radius, float height, int sides,
	                  const glm::vec4 &color);
	// A faceted ball: rings bands of latitude (2 to 32) by segments around (3 to 64).
	MeshBuilder &Sphere(const glm::vec3 &center, float radius, int rings, int segments,
	                    const glm::vec4 &color);
	// One flat face through four corners given counter-clockwise seen from the front, with
	// uvs (0,0) (1,0) (1,1) (0,1) on them.
	MeshBuilder &Quad(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c, const glm::vec3 &d,
	                  const glm::vec4 &color);
	// A Quad the mesh's opaque triangles cover whole, so the renderer may leave out the sky
	// behind it (Mesh::occluders): a wall's front, not a window that lets anything show through.
	// The corners must be planar and make a convex quad.
	MeshBuilder &OccludingQuad(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c, const glm::vec3 &d,
	                           const glm::vec4 &color);
	// A flat rectangle facing up (+y), centred on center, size.x wide and size.y deep (along
	// z), split into cells.x by cells.y quads (each at least 1) so point lights and fog read
	// well across it; uvs run 0-1 over the whole plane.
	MeshBuilder &Plane(const glm::vec3 &center, const glm::vec2 &size, const glm::vec4 &color,
	                   glm::ivec2 cells = {1, 1});
	// A ribbon through pairs of points (left[i], right[i]), one quad between each pair and the
	// next, facing the side from which left lies to the left of right going forward: road
	// lines, kerbs, verges. The two lists must have the same length, at least 2.
	MeshBuilder &Strip(const std::vector<glm::vec3> &left, const std::vector<glm::vec3> &right,
	                   const glm::vec4 &color);
	// Another mesh's triangles (and occluders), transformed by the current placement, its
	// vertex colours multiplied by tint.
	MeshBuilder &Append(const Mesh &mesh, const glm::vec4 &tint = glm::vec4(1.f));

	// The mesh so far (the builder keeps its parts, so more can be added and built again).
	Mesh Build() const { return mesh; }
	std::shared_ptr<const Mesh> BuildShared() const { return std::make_shared<const Mesh>(mesh); }
	size_t VertexCount() const { return mesh.VertexCount(); }
	void Clear() { mesh = Mesh{}; }

private:
	// One flat polygon (a triangle fan over its corners, which must be convex and planar),
	// in part coordinates; the face normal comes from the first three corners. Returns the
	// number of corners it kept (0 when the face collapsed).
	int Face(const glm::vec3 *corners, const glm::vec2 *uvs, int count, const glm::vec4 &color);
	// The eight corners of a box-like part, numbered by bits: x (1), y (2), z (4).
	void Hexahedron(const glm::vec3 (&corners)[8], const glm::vec4 &color);
	bool Check(bool condition, const char *part, const char *problem) const;

	Mesh mesh;
	glm::mat4 placement{1.f};
	glm::mat3 normalPlacement{1.f};
};
