// SPDX-License-Identifier: MIT
#include "platform/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

void Bounds::Encapsulate(const glm::vec3 &point)
{
	if(isEmpty)
	{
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
	for(int corner = 0; corner < 8; ++corner)
	{
		const glm::vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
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
	if(normals.size() != count || (!colors.empty() && colors.size() != count) || (!uvs.empty() && uvs.size() != count))
		return false;
	if(indices.size() % 3 != 0)
		return false;
	for(uint32_t index : indices)
		if(index >= count)
			return false;
	return true;
}
