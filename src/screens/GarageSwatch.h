// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Ref.h"

#include <memory>
#include <vector>

class GameObject;

// What the garage's colour and wheel buttons share: reading one entry of the shown car's lock
// array, and showing the mark of the entry the car wears.

// True when entry id is locked; an entry the car does not have (or no array) counts as locked,
// since it cannot be applied.
bool IsSwatchLocked(const std::shared_ptr<std::vector<bool>> &locks, int id);
// Shows the mark exactly while the car wears the entry; touches the object only on a change.
void ShowSwatchMark(const Ref<GameObject> &mark, bool isWorn);
