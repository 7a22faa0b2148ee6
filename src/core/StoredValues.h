// SPDX-License-Identifier: MIT
#pragma once

#include "platform/UtcClock.h"
#include "platform/prefs/PrefStore.h"

#include <string>
#include <string_view>

// The one table of the numbers the game keeps in the preference store, with the type the game
// reads each as, the range it accepts and its starting value; and the check that holds every
// stored number to it before the game reads any. Texts (the garage records, the daily ride's
// time) are checked by their own readers.

struct StoredKey {
	const char *key; // as stored; for the environment locks, the prefix before the number
	PrefType type;
	double minimum;
	double maximum;
	double startingValue;
};

// The row for key: the table's own keys, "Environment" followed by decimal digits, and the
// achievement keys. Null for a key the game does not keep as a number.
const StoredKey *FindStoredKey(std::string_view key);

// "int" or "float".
const char *PrefTypeName(PrefType type);

// Goes over every stored value whose key is in the table, once, when the game starts:
// - a value of the other number type is converted where nothing is lost (an int to a float
//   up to 2^24, a whole float within the int range to an int) and written back as converted;
// - a value that cannot be converted (a text, a fraction for an int) or is outside its range
//   (NaN, infinite, a negative amount of money, a volume of 1e30, a steering scheme 7) is kept
//   under "<key>.unreadable.<UTC stamp of now>" as it was, replaced by its starting value and
//   logged in one warning line.
// Returns the number of values converted or replaced.
int CheckStoredValues(PrefStore &store, UtcTime now);
