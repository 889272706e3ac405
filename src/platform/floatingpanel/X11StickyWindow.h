#pragma once

class QWindow;

namespace X11StickyWindow {

/// Asks the X11 window manager to show `window` on every desktop; nothing elsewhere.
void showOnAllDesktops(QWindow *window);

} // namespace X11StickyWindow
