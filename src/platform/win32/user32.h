#pragma once
#include "platform/win32/windef.h"
#include <string>

inline constexpr UINT SPI_SETSCREENSAVEACTIVE = 17;
inline constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;

// ShowCursor (user32): steps the cursor count up (TRUE) or down and returns it. The count
// starts at 0; any negative count hides the pointer on all of our windows.
int ShowCursor(BOOL show);

// SystemParametersInfoA (user32)
// - SPI_SETSCREENSAVERRUNNING: a non-zero uiParam sets the running flag, zero clears it; the
//   old flag (TRUE/FALSE) is written to pvParam unless that is null. On X11 a set flag means
//   we hold the keyboard and pointer grabs, so input reaches nobody else: a grab another client
//   holds is asked for again at every tick until it is ours, and key, button and motion events
//   other clients send to our windows are dropped meanwhile.
// - SPI_SETSCREENSAVEACTIVE: a non-zero uiParam enables the X server's own blanking, zero
//   disables it.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// FindWindowA (user32): a top-level window, ours or another process's, titled windowName;
// 0 if none. Only a null className is supported. X11 looks through the window manager's
// client list (without one, the root's children and the WM_STATE clients below them),
// comparing _NET_WM_NAME or WM_NAME; the offscreen platform looks in the layer's table.
HWND FindWindowA(const char* className, const char* windowName);

namespace user32 {

// Layer internals the forms toolkit and tests use.

// The display counter as it stands.
int CursorCounter();
// Puts all of the library's state back to its start: counter, running flag and grabs,
// the server saver's saved timeout, the title claim and the offscreen table (tests).
void ResetForTesting();
// The running flag as it stands.
bool ScreenSaverRunning();
// Takes the grabs again when the flag is on (the toolkit calls it when a window maps).
void RefreshGrabs();
// Whether both grabs are held as far as the last request knew.
bool GrabsHeld();

// The single-instance test of a full-screen run, in one step on the X server: true when no
// top-level window is titled title and no other process has claimed it; the title is then
// claimed for this process until it ends. Under the offscreen platform, the table search.
bool ClaimWindowTitle(const std::string& title);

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

// The window calls of the preview.

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// GetClientRect (user32): the window's inner area, left and top 0, right and bottom its width
// and height in pixels. Any program's window; FALSE, leaving rect alone, when there is no such
// window or rect is null.
BOOL GetClientRect(HWND window, RECT* rect);

// SetParent (user32): makes child a child window of newParent, at the place it had in its old
// parent, and returns the old parent (0 on failure). Subtle rules:
// - child must be a window of this program; newParent may be any program's window.
// - newParent 0 is refused: this layer does not turn a child into a top-level window.
// - A child moved into another program's window is shown there: the toolkit maps a child window
//   only together with its top-level window, which for a hidden form never happens. Moved back
//   into a window of this program it shows only when that window does.
// - Another program may destroy its window, and the child with it, at any time: from the move
//   on, X errors about the child are expected and not reported, not even among the toolkit's
//   own X diagnostics.
HWND SetParent(HWND child, HWND newParent);

// IsWindow (user32): TRUE while the handle names a window of any program. On X11 the answer to
// a handle that names nothing is an X error, caught for this call alone.
BOOL IsWindow(HWND window);

// GetDesktopWindow (user32): the desktop's window, the root window on X11.
HWND GetDesktopWindow();

namespace user32 {

// The offscreen table: a window of another program with an inner size in pixels.
HWND CreateOffscreenWindow(const std::string& title, int width, int height);
// The parent that SetParent last gave a window under the offscreen platform (0: none given).
HWND OffscreenParentOf(HWND window);

} // namespace user32

inline constexpr UINT MAPVK_VK_TO_CHAR = 2;

// VkKeyScanA (user32): the key that types the code-page character ch in the keyboard layout
// active at this moment: the low byte is its virtual-key code, the high byte the shift state
// it needs (1 Shift, 2 Ctrl, 4 Alt; AltGr counts as Ctrl+Alt, 6); -1 when no key types it.
// On X11 the layout is the server's keyboard map of the moment, read on every call; under the
// offscreen platform a built-in US layout.
int16_t VkKeyScanA(char ch);

// MapVirtualKeyA (user32): with MAPVK_VK_TO_CHAR, the character the key with virtual-key
// code `code` types with no shift key (upper case for a letter), as a code-page code, or as
// its Unicode value when the code page has none; a dead key's character has the top bit set;
// 0 when no key has that code. Other map types give 0.
UINT MapVirtualKeyA(UINT code, UINT mapType);
