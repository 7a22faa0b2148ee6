// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <utility>
#include <vector>

// A list of handlers that a widget calls when something happens to it (a button's click,
// a slider's change). Handlers run in the order they were added. Copying a widget (World::
// Instantiate) copies its handlers as they are: whatever they captured is not re-pointed
// into the copy, so a template's handlers should reach scene objects through Refs.
template <class... Args> class UiEvent {
public:
	using Handler = std::function<void(Args...)>;

	// Adds a handler; an empty one is ignored.
	void Add(Handler handler)
	{
		if(handler)
			handlers.push_back(std::move(handler));
	}
	void Clear() { handlers.clear(); }
	size_t Count() const { return handlers.size(); }
	bool IsEmpty() const { return handlers.empty(); }

	// Calls every handler. A handler may add or clear handlers; that applies from the next
	// call, because this one walks a copy of the list.
	void Invoke(Args... args) const
	{
		if(handlers.empty())
			return;
		const std::vector<Handler> snapshot = handlers;
		for(const Handler &handler : snapshot)
			handler(args...);
	}

private:
	std::vector<Handler> handlers;
};
