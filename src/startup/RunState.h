#pragma once
#include <cstdint>

// The run state shared by start-up, the display, the prompt and the preview.
struct RunStateRecord {
    int16_t SaverRunning = 0;  // -1 for as long as a full-screen run goes on
    int16_t ExitRequested = 0; // 1: the next tick finishes the run
    int16_t InputSeen = 0;     // 1 after the user clicked, typed or moved the mouse enough
    int16_t PromptOpen = 0;    // 1 while the password prompt is showing
    int32_t MoveCount = 0;     // moves so far in the current burst window
    float MoveWindowEnd = 0;   // Timer() value at which that window closes
    int16_t UsePassword = 0;   // "ScreenSaveUsePassword" as a number
    int32_t ParentWindow = 0;  // the handle after /P or /A
    int16_t TwipsPerPixelX = 0;
    int16_t TwipsPerPixelY = 0;
    int16_t PreviewActive = 0; // -1 while our picture is placed in the preview window
};

extern RunStateRecord RunState;

// Back to the start values (tests).
void ResetRunState();
