// SPDX-License-Identifier: MIT
#include "platform/render/MeshBuilder.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

namespace {
	// Corners closer than this are one corner: a wedge's front edge or a tapered box's top
	// of size 0 collapses faces, and a collapsed face must not become a sliver triangle.
	constexpr float SAME_POINT = 1e-6f; // m
	// How far a wheel's rim stands out of the tyre's side, so it never flickers into it.
	constexpr float RIM_STANDOUT = .01f; // m
	constexpr float RIM_RADIUS_SHARE = .6f;
	// Every other rim sector is darker, so that a wheel turning about its axle shows it.
	constexpr float RIM_SPOKE_SHADE = .55f;
	constexpr int MIN_SIDES = 3;
	constexpr int MAX_SIDES = 64;

	// The face normal of a planar polygon by Newell's method, robust to repeated corners.
	// The runtime's axes are left-handed (x right, y up, z forward), so a polygon that runs
	// counter-clockwise seen from its front has the negated right-handed normal.
	glm::vec3 NewellNormal(const glm::vec3 *corners, int count)
	{
		glm::vec3 normal(0.f);
		for(int i = 0; i < count; ++i)
		{
			const glm::vec3 &a = corners[i];
			const glm::vec3 &b = corners[(i + 1) % count];
			normal.x += (a.y - b.y) * (a.z + b.z);
			normal.y += (a.z - b.z) * (a.x + b.x);
			normal.z += (a.x - b.x) * (a.y + b.y);
		}
		return -normal;
	}

	glm::vec3 Ring(float angle, float radius)
	{
		return {0.f, std::cos(angle) * radius, std::sin(angle) * radius};
	}
} // namespace

void MeshBuilder::SetPlacement(const glm::mat4 &newPlacement)
{
	placement = newPlacement;
	normalPlacement = glm::transpose(glm::inverse(glm::mat3(newPlacement)));
}

bool MeshBuilder::Check(bool condition, const char *part, const char *problem) const
{
	if(!condition)
		Log::Error(std::string("mesh builder: skipped a ") + part + ": " + problem);
	return condition;
}

int MeshBuilder::Face(const glm::vec3 *partCorners, const glm::vec2 *partUvs, int count,
                      const glm::vec4 &color)
{
	// Into mesh space first, then drop repeated corners, so a collapsed edge of a wedge or a
	// pointed taper leaves a triangle rather than a zero-area sliver.
	glm::vec3 corners[MAX_SIDES + 1];
	glm::vec2 uvs[MAX_SIDES + 1];
	int kept = 0;
	for(int i = 0; i < count && kept <= MAX_SIDES; ++i)
	{
		const glm::vec3 point(placement * glm::vec4(partCorners[i], 1.f));
		if(kept > 0 && glm::distance(point, corners[kept - 1]) < SAME_POINT)
			continue;
		corners[kept] = point;
		uvs[kept] = partUvs ? partUvs[i] : glm::vec2(0.f);
		++kept;
	}
	while(kept > 2 && glm::distance(corners[kept - 1], corners[0]) < SAME_POINT)
		--kept;
	if(kept < 3)
		return 0;
	// A mirroring placement turns the corners' order round; put it back so the face still
	// faces the way its part meant.
	if(glm::determinant(glm::mat3(placement)) < 0.f)
	{
		std::reverse(corners, corners + kept);
		std::reverse(uvs, uvs + kept);
	}
	const glm::vec3 normal = NewellNormal(corners, kept);
	const float length = glm::length(normal);
	if(length < SAME_POINT * SAME_POINT)
		return 0;
	const glm::vec3 unit = normal / length;
	const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
	for(int i = 0; i < kept; ++i)
	{
		mesh.positions.push_back(corners[i]);
		mesh.normals.push_back(unit);
		mesh.colors.push_back(color);
		mesh.uvs.push_back(uvs[i]);
	}
	for(int i = 1; i + 1 < kept; ++i)
	{
		mesh.indices.push_back(first);
		mesh.indices.push_back(first + static_cast<uint32_t>(i));
		mesh.indices.push_back(first + static_cast<uint32_t>(i + 1));
	}
	return kept;
}

namespace {
	// Puts a convex solid's face into outward order: corners given in either order come
	// back counter-clockwise seen from outside (away from the solid's centre).
	void Outward(glm::vec3 *corners, glm::vec2 *uvs, int count, const glm::vec3 &solidCenter)
	{
		glm::vec3 faceCenter(0.f);
		for(int i = 0; i < count; ++i)
			faceCenter += corners[i];
		faceCenter /= static_cast<float>(count);
		if(glm::dot(NewellNormal(corners, count), faceCenter - solidCenter) < 0.f)
		{
			std::reverse(corners, corners + count);
			if(uvs)
				std::reverse(uvs, uvs + count);
		}
	}

	const glm::vec2 QUAD_UVS[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
} // namespace

void MeshBuilder::Hexahedron(const glm::vec3 (&c)[8], const glm::vec4 &color)
{
	glm::vec3 center(0.f);
	for(const glm::vec3 &corner : c)
		center += corner;
	center /= 8.f;
	// Corner i has x from bit 0, y from bit 1, z from bit 2; each face is the four corners
	// sharing one bit's value, listed round the face.
	const int faces[6][4] = {
	    {0, 2, 6, 4}, {1, 5, 7, 3}, // -x, +x
	    {0, 4, 5, 1}, {2, 3, 7, 6}, // -y, +y
	    {0, 1, 3, 2}, {4, 6, 7, 5}, // -z, +z
	};
	for(const auto &face : faces)
	{
		glm::vec3 corners[4] = {c[face[0]], c[face[1]], c[face[2]], c[face[3]]};
		glm::vec2 uvs[4] = {QUAD_UVS[0], QUAD_UVS[1], QUAD_UVS[2], QUAD_UVS[3]};
		Outward(corners, uvs, 4, center);
		Face(corners, uvs, 4, color);
	}
}

MeshBuilder &MeshBuilder::Box(const glm::vec3 &center, const glm::vec3 &size, const glm::vec4 &color)
{
	return TaperedBox(center, size, {size.x, size.z}, color);
}

MeshBuilder &MeshBuilder::TaperedBox(const glm::vec3 &center, const glm::vec3 &size, const glm::vec2 &topSize,
                                     const glm::vec4 &color)
{
	if(!Check(size.x > 0.f && size.y > 0.f && size.z > 0.f, "box", "every side must be longer than 0") ||
	   !Check(topSize.x >= 0.f && topSize.y >= 0.f, "tapered box", "the top cannot be smaller than 0"))
		return *this;
	glm::vec3 corners[8];
	for(int i = 0; i < 8; ++i)
	{
		const bool isTop = i & 2;
		const glm::vec2 half = isTop ? topSize * .5f : glm::vec2(size.x, size.z) * .5f;
		corners[i] = center + glm::vec3((i & 1) ? half.x : -half.x, isTop ? size.y * .5f : -size.y * .5f,
		                                (i & 4) ? half.y : -half.y);
	}
	Hexahedron(corners, color);
	return *this;
}

MeshBuilder &MeshBuilder::Wedge(const glm::vec3 &center, const glm::vec3 &size, float frontHeight,
                                const glm::vec4 &color)
{
	if(!Check(size.x > 0.f && size.y > 0.f && size.z > 0.f, "wedge", "every side must be longer than 0") ||
	   !Check(frontHeight >= 0.f && frontHeight <= size.y, "wedge",
	          "the front height must lie within 0 and the height"))
		return *this;
	glm::vec3 corners[8];
	const glm::vec3 half = size * .5f;
	for(int i = 0; i < 8; ++i)
	{
		const bool isTop = i & 2;
		const bool isFront = i & 4;
		const float y = isTop ? (isFront ? -half.y + frontHeight : half.y) : -half.y;
		corners[i] = center + glm::vec3((i & 1) ? half.x : -half.x, y, isFront ? half.z : -half.z);
	}
	Hexahedron(corners, color);
	return *this;
}

MeshBuilder &MeshBuilder::BevelledBox(const glm::vec3 &center, const glm::vec3 &size, float bevel,
                                      const glm::vec4 &color)
{
	const float smallest = std::min({size.x, size.y, size.z});
	if(!Check(smallest > 0.f, "bevelled box", "every side must be longer than 0") ||
	   !Check(bevel >= 0.f && bevel <= smallest * .5f, "bevelled box",
	          "the bevel must lie within 0 and half the smallest side"))
		return *this;
	if(bevel <= SAME_POINT)
		return Box(center, size, color);
	const glm::vec3 h = size * .5f;
	// Each box corner splits into three points, one on each of the faces meeting there.
	auto point = [&](int corner, int axis) {
		const glm::vec3 sign((corner & 1) ? 1.f : -1.f, (corner & 2) ? 1.f : -1.f, (corner & 4) ? 1.f : -1.f);
		glm::vec3 inset = h - glm::vec3(bevel);
		inset[axis] = h[axis];
		return center + sign * inset;
	};
	auto add = [&](glm::vec3 *corners, int count) {
		Outward(corners, nullptr, count, center);
		glm::vec2 uvs[4] = {QUAD_UVS[0], QUAD_UVS[1], QUAD_UVS[2], QUAD_UVS[3]};
		Face(corners, count == 4 ? uvs : nullptr, count, color);
	};
	for(int axis = 0; axis < 3; ++axis)
	{
		const int u = (axis + 1) % 3;
		const int v = (axis + 2) % 3;
		for(int side = 0; side < 2; ++side)
		{
			// The main face: the four points on this face, round it.
			const int base = side << axis;
			const int order[4] = {0, 1 << u, (1 << u) | (1 << v), 1 << v};
			glm::vec3 face[4];
			for(int i = 0; i < 4; ++i)
				face[i] = point(base | order[i], axis);
			add(face, 4);
		}
		// The four edges parallel to this axis: a strip between the faces of the other two.
		for(int edge = 0; edge < 4; ++edge)
		{
			const int fixed = ((edge & 1) << u) | ((edge >> 1 & 1) << v);
			const int low = fixed;
			const int high = fixed | (1 << axis);
			glm::vec3 strip[4] = {point(low, u), point(high, u), point(high, v), point(low, v)};
			add(strip, 4);
		}
	}
	for(int corner = 0; corner < 8; ++corner)
	{
		glm::vec3 triangle[3] = {point(corner, 0), point(corner, 1), point(corner, 2)};
		add(triangle, 3);
	}
	return *this;
}

MeshBuilder &MeshBuilder::Cylinder(const glm::vec3 &center, float radius, float length, int sides,
                                   const glm::vec4 &color)
{
	if(!Check(radius > 0.f && length > 0.f, "cylinder", "the radius and length must be above 0") ||
	   !Check(sides >= MIN_SIDES && sides <= MAX_SIDES, "cylinder", "it needs 3 to 64 sides"))
		return *this;
	const float step = glm::two_pi<float>() / static_cast<float>(sides);
	const glm::vec3 left = center - glm::vec3(length * .5f, 0.f, 0.f);
	const glm::vec3 right = center + glm::vec3(length * .5f, 0.f, 0.f);
	glm::vec3 leftCap[MAX_SIDES];
	glm::vec3 rightCap[MAX_SIDES];
	glm::vec2 leftUvs[MAX_SIDES];
	glm::vec2 rightUvs[MAX_SIDES];
	for(int i = 0; i < sides; ++i)
	{
		const float angle = step * static_cast<float>(i);
		const float next = step * static_cast<float>(i + 1);
		glm::vec3 side[4] = {left + Ring(angle, radius), right + Ring(angle, radius),
		                     right + Ring(next, radius), left + Ring(next, radius)};
		const float u0 = static_cast<float>(i) / static_cast<float>(sides);
		const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
		glm::vec2 uvs[4] = {{u0, 0.f}, {u0, 1.f}, {u1, 1.f}, {u1, 0.f}};
		Outward(side, uvs, 4, center);
		Face(side, uvs, 4, color);
		leftCap[i] = left + Ring(angle, radius);
		rightCap[i] = right + Ring(angle, radius);
		leftUvs[i] = rightUvs[i] = glm::vec2(std::cos(angle), std::sin(angle)) * .5f + .5f;
	}
	Outward(leftCap, leftUvs, sides, center);
	Face(leftCap, leftUvs, sides, color);
	Outward(rightCap, rightUvs, sides, center);
	Face(rightCap, rightUvs, sides, color);
	return *this;
}

MeshBuilder &MeshBuilder::Wheel(const glm::vec3 &center, float radius, float width, int sides,
                                const glm::vec4 &tyreColor, const glm::vec4 &rimColor)
{
	if(!Check(radius > 0.f && width > 0.f, "wheel", "the radius and width must be above 0") ||
	   !Check(sides >= MIN_SIDES && sides <= MAX_SIDES, "wheel", "it needs 3 to 64 sides"))
		return *this;
	Cylinder(center, radius, width, sides, tyreColor);
	// The rims: sectors on both sides, every other one shaded, standing just out of the tyre.
	const float rim = radius * RIM_RADIUS_SHARE;
	const float step = glm::two_pi<float>() / static_cast<float>(sides);
	const glm::vec4 shaded(glm::vec3(rimColor) * RIM_SPOKE_SHADE, rimColor.w);
	for(int side = -1; side <= 1; side += 2)
	{
		const glm::vec3 hub =
		    center + glm::vec3(static_cast<float>(side) * (width * .5f + RIM_STANDOUT), 0.f, 0.f);
		for(int i = 0; i < sides; ++i)
		{
			glm::vec3 sector[3] = {hub, hub + Ring(step * static_cast<float>(i), rim),
			                       hub + Ring(step * static_cast<float>(i + 1), rim)};
			// Outward from the wheel's centre: the sector faces away from the tyre.
			Outward(sector, nullptr, 3, center);
			Face(sector, nullptr, 3, i % 2 == 0 ? rimColor : shaded);
		}
	}
	return *this;
}

MeshBuilder &MeshBuilder::Cone(const glm::vec3 &baseCenter, float radius, float height, int sides,
                               const glm::vec4 &color)
{
	if(!Check(radius > 0.f && height > 0.f, "cone", "the radius and height must be above 0") ||
	   !Check(sides >= MIN_SIDES && sides <= MAX_SIDES, "cone", "it needs 3 to 64 sides"))
		return *this;
	const glm::vec3 tip = baseCenter + glm::vec3(0.f, height, 0.f);
	const glm::vec3 inside = baseCenter + glm::vec3(0.f, height * .25f, 0.f);
	const float step = glm::two_pi<float>() / static_cast<float>(sides);
	glm::vec3 base[MAX_SIDES];
	for(int i = 0; i < sides; ++i)
	{
		const float angle = step * static_cast<float>(i);
		const float next = step * static_cast<float>(i + 1);
		const glm::vec3 a = baseCenter + glm::vec3(std::cos(angle), 0.f, std::sin(angle)) * radius;
		const glm::vec3 b = baseCenter + glm::vec3(std::cos(next), 0.f, std::sin(next)) * radius;
		glm::vec3 side[3] = {a, b, tip};
		Outward(side, nullptr, 3, inside);
		Face(side, nullptr, 3, color);
		base[i] = a;
	}
	Outward(base, nullptr, sides, inside);
	Face(base, nullptr, sides, color);
	return *this;
}

MeshBuilder &MeshBuilder::Sphere(const glm::vec3 &center, float radius, int rings, int segments,
                                 const glm::vec4 &color)
{
	if(!Check(radius > 0.f, "sphere", "the radius must be above 0") ||
	   !Check(rings >= 2 && rings <= 32 && segments >= MIN_SIDES && segments <= MAX_SIDES, "sphere",
	          "it needs 2 to 32 rings and 3 to 64 segments"))
		return *this;
	auto at = [&](int ring, int segment) {
		const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
		const float around =
		    glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
		return center + radius * glm::vec3(std::sin(polar) * std::cos(around), std::cos(polar),
		                                   std::sin(polar) * std::sin(around));
	};
	for(int ring = 0; ring < rings; ++ring)
		for(int segment = 0; segment < segments; ++segment)
		{
			// At the poles two corners coincide and Face makes the quad a triangle.
			glm::vec3 quad[4] = {at(ring, segment), at(ring, segment + 1), at(ring + 1, segment + 1),
			                     at(ring + 1, segment)};
			Outward(quad, nullptr, 4, center);
			Face(quad, nullptr, 4, color);
		}
	return *this;
}

MeshBuilder &MeshBuilder::Quad(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c, const glm::vec3 &d,
                               const glm::vec4 &color)
{
	const glm::vec3 corners[4] = {a, b, c, d};
	Face(corners, QUAD_UVS, 4, color);
	return *this;
}

MeshBuilder &MeshBuilder::OccludingQuad(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c,
                                        const glm::vec3 &d, const glm::vec4 &color)
{
	const glm::vec3 corners[4] = {a, b, c, d};
	// The corners as the face's triangles have them (placed, mirrored back into order).
	if(Face(corners, QUAD_UVS, 4, color) == 4)
	{
		const size_t first = mesh.positions.size() - 4;
		mesh.occluders.push_back({mesh.positions[first], mesh.positions[first + 1], mesh.positions[first + 2],
		                          mesh.positions[first + 3]});
	}
	return *this;
}

MeshBuilder &MeshBuilder::Plane(const glm::vec3 &center, const glm::vec2 &size, const glm::vec4 &color,
                                glm::ivec2 cells)
{
	if(!Check(size.x > 0.f && size.y > 0.f, "plane", "both sides must be longer than 0"))
		return *this;
	cells = glm::max(cells, glm::ivec2(1));
	const glm::vec3 origin = center - glm::vec3(size.x * .5f, 0.f, size.y * .5f);
	for(int row = 0; row < cells.y; ++row)
		for(int column = 0; column < cells.x; ++column)
		{
			const float u0 = static_cast<float>(column) / static_cast<float>(cells.x);
			const float u1 = static_cast<float>(column + 1) / static_cast<float>(cells.x);
			const float v0 = static_cast<float>(row) / static_cast<float>(cells.y);
			const float v1 = static_cast<float>(row + 1) / static_cast<float>(cells.y);
			// Counter-clockwise seen from above: -x-z, +x-z, +x+z, -x+z.
			const glm::vec3 corners[4] = {origin + glm::vec3(u0 * size.x, 0.f, v0 * size.y),
			                              origin + glm::vec3(u1 * size.x, 0.f, v0 * size.y),
			                              origin + glm::vec3(u1 * size.x, 0.f, v1 * size.y),
			                              origin + glm::vec3(u0 * size.x, 0.f, v1 * size.y)};
			const glm::vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
			Face(corners, uvs, 4, color);
		}
	return *this;
}

MeshBuilder &MeshBuilder::Strip(const std::vector<glm::vec3> &left, const std::vector<glm::vec3> &right,
                                const glm::vec4 &color)
{
	if(!Check(left.size() == right.size() && left.size() >= 2, "strip",
	          "it needs two lists of equal length, at least 2"))
		return *this;
	const float last = static_cast<float>(left.size() - 1);
	for(size_t i = 0; i + 1 < left.size(); ++i)
	{
		const float v0 = static_cast<float>(i) / last;
		const float v1 = static_cast<float>(i + 1) / last;
		const glm::vec3 corners[4] = {left[i], right[i], right[i + 1], left[i + 1]};
		const glm::vec2 uvs[4] = {{0.f, v0}, {1.f, v0}, {1.f, v1}, {0.f, v1}};
		Face(corners, uvs, 4, color);
	}
	return *this;
}

MeshBuilder &MeshBuilder::Append(const Mesh &other, const glm::vec4 &tint)
{
	if(!Check(other.IsValid(), "mesh to append",
	          "its vectors disagree in length or an index is out of range"))
		return *this;
	const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
	const bool isMirrored = glm::determinant(glm::mat3(placement)) < 0.f;
	for(size_t i = 0; i < other.positions.size(); ++i)
	{
		mesh.positions.push_back(glm::vec3(placement * glm::vec4(other.positions[i], 1.f)));
		const glm::vec3 normal = normalPlacement * other.normals[i];
		const float length = glm::length(normal);
		mesh.normals.push_back(length > 0.f ? normal / length : normal);
		mesh.colors.push_back((other.colors.empty() ? glm::vec4(1.f) : other.colors[i]) * tint);
		mesh.uvs.push_back(other.uvs.empty() ? glm::vec2(0.f) : other.uvs[i]);
	}
	for(size_t i = 0; i + 2 < other.indices.size(); i += 3)
	{
		mesh.indices.push_back(first + other.indices[i]);
		// A mirror turns the winding round; swapping two corners turns it back.
		mesh.indices.push_back(first + other.indices[isMirrored ? i + 2 : i + 1]);
		mesh.indices.push_back(first + other.indices[isMirrored ? i + 1 : i + 2]);
	}
	for(const std::array<glm::vec3, 4> &occluder : other.occluders)
	{
		std::array<glm::vec3, 4> placed;
		for(size_t i = 0; i < 4; ++i)
			placed[i] = glm::vec3(placement * glm::vec4(occluder[i], 1.f));
		if(isMirrored)
			std::reverse(placed.begin(), placed.end());
		mesh.occluders.push_back(placed);
	}
	return *this;
}
