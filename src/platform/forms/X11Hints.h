#pragma once

class QWidget;

namespace forms {

// Asks the window manager, before the window is first mapped, to leave a top-level window
// out of the taskbar and the pager. Does nothing off X11 or once the window is mapped.
void SkipTaskbar(QWidget& window);

} // namespace forms
