#pragma once
#include "platform/win32/windef.h"
#include <string>

inline constexpr UINT SPI_SETSCREENSAVEACTIVE = 17;
inline constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;

// ShowCursor (user32): raises (TRUE) or lowers (FALSE) the display counter, 0 at start, and
// returns the new value. While it is below 0 the pointer is blank over every window of the
// program.
int ShowCursor(BOOL show);

// SystemParametersInfoA (user32)
// SPI_SETSCREENSAVERRUNNING: keeps the flag (uiParam non-zero is on) and stores the previous
// state, TRUE or FALSE, at pvParam when it is not null. While the flag is on the program holds
// the keyboard and pointer grabs on X11, so no other client gets input.
// SPI_SETSCREENSAVEACTIVE: turns the X server's own screen saver on (non-zero) or off.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// FindWindowA (user32): the first top-level client window of any process whose title is
// windowName (className must be null); 0 when there is none. On X11 the window manager's
// client list, else the root's children and their WM_STATE clients, by _NET_WM_NAME or
// WM_NAME; under the offscreen platform the layer's own table.
HWND FindWindowA(const char* className, const char* windowName);

namespace user32 {

// Layer internals the forms toolkit and tests use.

// The display counter as it stands.
int CursorCounter();
// Puts the counter and the running flag back to their start (tests).
void ResetForTesting();
// The running flag as it stands.
bool ScreenSaverRunning();
// Takes the grabs again when the flag is on (the toolkit calls it when a window maps).
void RefreshGrabs();

// The flag of the last SPI_SETSCREENSAVEACTIVE call as it was passed (tests).
UINT ScreenSaveActiveFlag();
// The busy pointer over every window of the program (on) or each window's own (off); a
// hidden cursor stays hidden.
void SetBusyPointer(bool on);

// The offscreen table: a window that stands for another program's, with a title.
HWND CreateOffscreenWindow(const std::string& title);
void DestroyOffscreenWindow(HWND window);
// The toolkit registers its own top-level windows here under the offscreen platform.
void SetOffscreenWindowTitle(HWND window, const std::string& title);

} // namespace user32
