#pragma once
class QWidget;

namespace forms {

// Asks the window manager, before the window is first mapped, to leave a top-level window
// out of the taskbar and the pager. Does nothing off X11 or once the window is mapped.
void SkipTaskbar(QWidget& window);

// The title bar's parts, for a window manager that reads the Motif hints: a border and a
// title always; the window menu and close button with the control box; the minimise and
// maximise buttons with it too when asked for; resizing only when sizable. Set before the
// window is first mapped; does nothing off X11 or once it is mapped.
void SetTitleBarParts(QWidget& window, bool controlBox, bool minMaxButtons, bool sizable);

} // namespace forms
