#pragma once
#include <cstdint>

// 1 while the program marks itself busy (SetBusy); WaitWhileBusy waits on it.
extern int16_t BusyFlag;
// The last whole number PickRandom drew, 1 to 113 but never 51.
extern int16_t RandomPick;

// Draws RandomPick from 1 to 113, skipping 51, reseeding from the clock before every draw.
void PickRandom();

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
