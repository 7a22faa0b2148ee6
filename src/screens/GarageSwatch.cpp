// SPDX-License-Identifier: MIT
#include "screens/GarageSwatch.h"

#include "platform/GameObject.h"

// Both helpers test before they touch: short-circuiting keeps a null array, or id 4 of 4, from
// being indexed, and skips an unset mark.
bool IsSwatchLocked(const std::shared_ptr<std::vector<bool>> &locks, int id)
{
	return !locks || id < 0 || id >= static_cast<int>(locks->size()) || (*locks)[static_cast<size_t>(id)];
}

void ShowSwatchMark(const Ref<GameObject> &mark, bool isWorn)
{
	if(GameObject *object = mark.Get(); object && object->ActiveSelf() != isWorn)
		object->SetActive(isWorn);
}
