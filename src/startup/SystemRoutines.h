#pragma once
#include <cstdint>
#include <string>

namespace forms {
class Form;
}

// Switches the system's own screen saver off, and on again.
void DisableSaver();
void EnableSaver();

// Waits about the given number of seconds while events keep running: until the clock reaches
// the start time plus seconds, rounded to a whole second (halves to even). A wait that ends
// past midnight lasts as long as one that does not.
void Pause(int32_t seconds);

// The decimal text of n with no blank: "0", "5", "-32768".
std::string TrimNumber(int16_t n);

// Ends the wait of a full-screen run.
void ResetFlags();

// Centres the form's outer box (border and title bar included) on the screen, the top edge
// first, then the left one; a form larger than the screen overhangs it equally.
void CenterForm(forms::Form& form);
