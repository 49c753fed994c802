#pragma once
#include <string>

// StoredPassword from SaverPassword.
void ScramblePassword();
// SaverPassword from StoredPassword.
void UnscramblePassword();
