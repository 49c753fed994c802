#pragma once
#include <string>

// StoredPassword from SaverPassword.
void ScramblePassword();
// SaverPassword from StoredPassword.
void UnscramblePassword();

// The scramble key: $GLISK_SCRAMBLE_KEY when set and not empty, else the built-in "kuVTe".
// Both directions use it, so a file scrambled under one key reads back differently under
// another.
std::string ScrambleKey();
