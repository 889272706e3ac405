#pragma once

class QWindow;

namespace X11Desktop {

/// Asks the X11 window manager to show `window` on every desktop; nothing elsewhere.
void showOnAllDesktops(QWindow *window);
/// Whether a compositing manager runs, so see-through parts of a window show what is behind it;
/// true off X11, where the platform composes.
bool hasCompositor();

} // namespace X11Desktop
