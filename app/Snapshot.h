// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class World;

// The state a script can check and save: one JSON object with "time", "game", "screens",
// "labels", "buttons", "sliders", "player", "traffic", "garage" (while the garage screen is
// shown) and "focus" (the menus' keyboard and controller focus); docs/scripting.md lists the
// members.
nlohmann::ordered_json TakeSnapshot(World &world);

// The member at a dotted path ("game.isGameStart", "traffic.0.speed"); in an array a name
// instead of an index picks the first entry whose "path" or "name" is that name or ends with
// "/name" ("labels.CountDown.text"). Null if absent.
const nlohmann::ordered_json *SnapshotField(const nlohmann::ordered_json &snapshot, const std::string &path);
