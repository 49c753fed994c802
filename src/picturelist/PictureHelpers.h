#pragma once
#include <cstdint>

namespace forms {
class Form;
class PictureBox;
} // namespace forms

// 1 while the program marks itself busy (SetBusy); WaitWhileBusy waits on it.
extern int16_t BusyFlag;
// The last whole number PickRandom drew, 1 to 113 but never 51.
extern int16_t RandomPick;

// Draws RandomPick from 1 to 113, skipping 51, reseeding from the clock before every draw.
void PickRandom();

// Copies the whole display into the target's kept image, which stays shown: the display's
// size in twips is stretched onto the target's Width and Height taken as pixels, so on a
// target measured in twips the display fills a rectangle of the target's outer size at the
// top left of its drawing area.
void CaptureDesktop(forms::Form& target);
void CaptureDesktop(forms::PictureBox& target);

void SetBusy();
void ClearBusy();
// Runs events while BusyFlag is 1; returns at once for any other value. Between events it
// sleeps in the event loop, so the wait costs no processor time.
void WaitWhileBusy();

// The busy pointer over every window of the program, and back to each window's own.
void HourglassOn();
void HourglassOff();

// Back to the start values (tests).
void ResetPictureHelpers();
