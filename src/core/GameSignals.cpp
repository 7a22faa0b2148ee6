// SPDX-License-Identifier: MIT
#include "core/GameSignals.h"

#include "platform/StaticState.h"

#include <algorithm>

namespace {
	StaticReset resetSignals{[] {
		GameSignals::onGameStart.Clear();
		GameSignals::onGameOver.Clear();
		GameSignals::onGameStop.Clear();
		GameSignals::onGamePause.Clear();
		GameSignals::onUpdatePlayerMoney.Clear();
	}};
}

void GameEvent::Raise() const
{
	// Hold the list as it is now; a handler that changes the subscriptions builds a new one.
	const std::shared_ptr<const std::vector<Handler>> snapshot = handlers;
	if(!snapshot)
		return;
	for(const Handler &handler : *snapshot)
		handler.call(handler.object);
}

void GameEvent::Add(Handler handler)
{
	auto next = handlers ? std::make_shared<std::vector<Handler>>(*handlers)
	                     : std::make_shared<std::vector<Handler>>();
	next->push_back(handler);
	handlers = std::move(next);
}

void GameEvent::Remove(Handler handler)
{
	if(!handlers)
		return;
	// Like removing a delegate: the last subscription of this handler goes.
	auto found = std::find(handlers->rbegin(), handlers->rend(), handler);
	if(found == handlers->rend())
		return;
	auto next = std::make_shared<std::vector<Handler>>(*handlers);
	next->erase(next->begin() + (std::distance(found, handlers->rend()) - 1));
	handlers = next->empty() ? nullptr : std::move(next);
}
