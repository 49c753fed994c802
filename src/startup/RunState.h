#pragma once
#include <cstdint>

// The run state shared by start-up, the display, the prompt and the preview.
struct RunStateRecord {
    int16_t SaverRunning = 0;  // -1 while a full-screen run lasts
    int16_t ExitRequested = 0; // 1 tells the next frame tick to end the run
    int16_t InputSeen = 0;     // 1 once input has been seen
    int16_t PromptOpen = 0;    // 1 while the unlock prompt is open
    int32_t MoveCount = 0;     // mouse moves counted in the current one-second window
    float MoveWindowEnd = 0;   // clock value at which that window ends
    int16_t UsePassword = 0;   // "ScreenSaveUsePassword" as a number
    int32_t ParentWindow = 0;  // the handle after /P or /A
    int16_t TwipsPerPixelX = 0;
    int16_t TwipsPerPixelY = 0;
    int16_t PreviewActive = 0; // -1 while the preview picture sits in the preview window
};

extern RunStateRecord RunState;

// Back to the start values (tests).
void ResetRunState();
