#include "startup/Scrambler.h"
#include "startup/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The key character that goes with password character n (counting from 1): character
// (n mod length) + 1 of the key, so the first password character takes the second key
// character and the key's last character goes with every multiple of its length.
int KeyCode(std::string_view key, size_t n) {
    return static_cast<unsigned char>(key[n % key.size()]);
}

} // namespace

std::string ScrambleKey() {
    const char* fromEnvironment = std::getenv("GLISK_SCRAMBLE_KEY");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return "kuVTe";
}

void ScramblePassword() {
    StoredPassword.clear();
    if (Settings.SaverPassword.empty())
        return;
    const std::string key = ScrambleKey();
    StoredPassword.reserve(Settings.SaverPassword.size() * 2);
    for (size_t n = 1; n <= Settings.SaverPassword.size(); ++n) {
        const int c = static_cast<unsigned char>(Settings.SaverPassword[n - 1]);
        const int x = (c ^ KeyCode(key, n)) & 0xFF;
        // High four bits count down from "z", low four bits up from "a".
        StoredPassword += static_cast<char>(122 - x / 16);
        StoredPassword += static_cast<char>(97 + x % 16);
    }
}

void UnscramblePassword() {
    Settings.SaverPassword.clear();
    if (StoredPassword.empty())
        return;
    const std::string key = ScrambleKey();
    // Pairs of letters; an odd last letter has no partner and is ignored, since half a pair
    // holds only four bits of a character.
    for (size_t i = 1; i + 1 <= StoredPassword.size(); i += 2) {
        const int a = static_cast<unsigned char>(StoredPassword[i - 1]);
        const int b = static_cast<unsigned char>(StoredPassword[i]);
        // The letters are not tested: any pair goes through the formula, whose 16-bit values
        // stay small (at most a few thousand either way) for 8-bit codes.
        int16_t v = static_cast<int16_t>((122 - a) * 16 + (b - 97));
        const size_t n = (i + 1) / 2;
        v = static_cast<int16_t>(v ^ KeyCode(key, n));
        // A value outside 0..255 cannot be a character, and XOR with an 8-bit key code never
        // brings it back into range. Such a pair is skipped: the pairs after it keep their
        // place in the key cycle, so nothing else of the password is lost.
        if (v < 0 || v > 255)
            continue;
        Settings.SaverPassword += static_cast<char>(v);
    }
}
