// SPDX-License-Identifier: MIT
#include "platform/Ref.h"

// Finds copies by original address; a null result makes RemapRefs leave that Ref's target alone.
Object *CloneMap::CopyOf(const Object *original) const
{
	auto it = copies.find(original);
	return it == copies.end() ? nullptr : it->second;
}

void CloneMap::RemapRefs()
{
	for(RefBase *ref : refs)
		if(Object *copy = CopyOf(ref->target))
			ref->Reset(copy);
	refs.clear();
}
