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
// the keyboard and pointer grabs on X11, so no other client gets input: a grab refused at
// first (another client holds it) is asked for again at every tick until it is held. Key,
// button and motion events that another client sends to the program's windows are ignored
// meanwhile.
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
