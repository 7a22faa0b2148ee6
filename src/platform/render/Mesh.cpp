// SPDX-License-Identifier: MIT
#include "platform/render/Mesh.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

void Bounds::Encapsulate(const glm::vec3 &point)
{
	if(isEmpty)
	{
		// The first point sets both corners; growing from the default zeros would pull the origin
		// into the box.
		min = max = point;
		isEmpty = false;
		return;
	}
	min = glm::min(min, point);
	max = glm::max(max, point);
}

Bounds Bounds::Transformed(const glm::mat4 &matrix) const
{
	Bounds result;
	if(isEmpty)
		return result;
	// Bits 0, 1 and 2 of corner pick max over min for x, y and z, so corner 5 is (max.x, min.y,
	// max.z). A rotation can make any of the eight the outermost.
	for(int corner = 0; corner < 8; ++corner)
	{
		const glm::vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
		                      (corner & 4) ? max.z : min.z);
		result.Encapsulate(glm::vec3(matrix * glm::vec4(local, 1.f)));
	}
	return result;
}

Bounds Mesh::LocalBounds() const
{
	Bounds bounds;
	for(const glm::vec3 &position : positions)
		bounds.Encapsulate(position);
	return bounds;
}

bool Mesh::IsValid() const
{
	const size_t count = positions.size();
	// Normals are required, while colors and uvs may be empty but never partly filled.
	if(normals.size() != count || (!colors.empty() && colors.size() != count) ||
	   (!uvs.empty() && uvs.size() != count))
		return false;
	if(indices.size() % 3 != 0)
		return false;
	for(uint32_t index : indices)
		if(index >= count)
			return false;
	return true;
}

namespace {
	// The slice of SliceAlongZ that holds all of z from low to high, or the last part (slices)
	// when none does.
	size_t SliceOf(float low, float high, float from, float to, float length, int slices)
	{
		// A zero or reversed range gives no positive length, so this also guards the division
		// below.
		if(length > 0.f && low >= from && high <= to)
		{
			// With from 0, to 100 and 4 slices, length is 25: z 30 to 45 gives slice 1, which ends
			// at 50 and holds it, while 30 to 60 goes to part 4. The min keeps low == to in the
			// last slice, and the small tolerance absorbs rounding at an edge.
			const int first = std::min(static_cast<int>((low - from) / length), slices - 1);
			if(high <= from + length * static_cast<float>(first + 1) + 1e-4f)
				return static_cast<size_t>(first);
		}
		return static_cast<size_t>(slices);
	}
} // namespace

std::vector<Mesh> SliceAlongZ(const Mesh &mesh, float from, float to, int slices)
{
	slices = std::max(slices, 1);
	std::vector<Mesh> parts(static_cast<size_t>(slices) + 1);
	const float length = (to - from) / static_cast<float>(slices);
	// Per part, the new number of each vertex it has taken so far (or none).
	constexpr uint32_t NONE = std::numeric_limits<uint32_t>::max();
	std::vector<std::vector<uint32_t>> renumbered(parts.size());
	for(size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
	{
		float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
		for(size_t k = 0; k < 3; ++k)
		{
			// Indices are followed unchecked, so the mesh must already satisfy IsValid.
			const float z = mesh.positions[mesh.indices[t + k]].z;
			low = std::min(low, z);
			high = std::max(high, z);
		}
		const size_t part = SliceOf(low, high, from, to, length, slices);
		Mesh &out = parts[part];
		std::vector<uint32_t> &numbers = renumbered[part];
		// The table is filled only when a part gets its first triangle, so unused slices cost no
		// memory for it.
		if(numbers.empty())
			numbers.assign(mesh.positions.size(), NONE);
		for(size_t k = 0; k < 3; ++k)
		{
			const uint32_t index = mesh.indices[t + k];
			// Triangles in one part share the copied vertex; a vertex used by two parts is copied
			// into both.
			if(numbers[index] == NONE)
			{
				numbers[index] = static_cast<uint32_t>(out.positions.size());
				out.positions.push_back(mesh.positions[index]);
				out.normals.push_back(mesh.normals[index]);
				if(!mesh.colors.empty())
					out.colors.push_back(mesh.colors[index]);
				if(!mesh.uvs.empty())
					out.uvs.push_back(mesh.uvs[index]);
			}
			out.indices.push_back(numbers[index]);
		}
	}
	// An occluder's triangles span no more of z than its corners, so they went to its slice.
	for(const std::array<glm::vec3, 4> &occluder : mesh.occluders)
	{
		float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
		for(const glm::vec3 &corner : occluder)
		{
			low = std::min(low, corner.z);
			high = std::max(high, corner.z);
		}
		parts[SliceOf(low, high, from, to, length, slices)].occluders.push_back(occluder);
	}
	// Slices without triangles stay in as empty meshes, so a slice's number is its index.
	return parts;
}
