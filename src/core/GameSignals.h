// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

// One parameterless game event with its list of subscribers. A handler is identified by
// its object and method. Every change replaces the whole list at once, so a raise walks
// the list as it stood when the raise began: handlers added during a raise are first
// called by the next one, and handlers removed during a raise are still called by it.
class GameEvent {
public:
	template <auto Method, class T> void Subscribe(T *object) { Add({object, &Thunk<Method, T>}); }
	template <auto Method, class T> void Unsubscribe(T *object) { Remove({object, &Thunk<Method, T>}); }
	// Calls every subscriber in subscription order; with none it does nothing.
	void Raise() const;
	size_t SubscriberCount() const { return handlers ? handlers->size() : 0; }
	void Clear() { handlers.reset(); }

private:
	struct Handler {
		void *object;
		void (*call)(void *);
		bool operator==(const Handler &) const = default;
	};
	template <auto Method, class T> static void Thunk(void *object) { (static_cast<T *>(object)->*Method)(); }
	void Add(Handler handler);
	void Remove(Handler handler);

	std::shared_ptr<const std::vector<Handler>> handlers;
};

// The game's event hub: five events. The game raises onGameOver (GameManager, once per
// ride) and onUpdatePlayerMoney (every change of the money); the other three are offered
// for subscribers but raised by no step of the game. Process-wide, as the hub that lower
// folders raise into without knowing who listens; reset with the World.
class GameSignals {
public:
	static inline GameEvent onGameStart;
	static inline GameEvent onGameOver;
	static inline GameEvent onGameStop;
	static inline GameEvent onGamePause;
	static inline GameEvent onUpdatePlayerMoney;

	static void RaiseOnGameStart() { onGameStart.Raise(); }
	static void RaiseOnGameOver() { onGameOver.Raise(); }
	static void RaiseOnGameStop() { onGameStop.Raise(); }
	static void RaiseOnGamePause() { onGamePause.Raise(); }
	static void RaiseOnUpdatePlayerMoney() { onUpdatePlayerMoney.Raise(); }
};
