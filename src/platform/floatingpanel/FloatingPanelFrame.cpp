#include "platform/floatingpanel/FloatingPanelFrame.h"

namespace FloatingPanelFrame {

QRect centred(QSize size, std::optional<QPoint> pointer, const QList<FloatingPanelScreen> &screens,
    std::optional<qsizetype> primary)
{
    QRect area(QPoint(0, 0), fallbackArea);
    const FloatingPanelScreen *chosen = nullptr;
    if (pointer) {
        for (const FloatingPanelScreen &screen : screens) {
            if (screen.frame.contains(*pointer)) {
                chosen = &screen;
                break;
            }
        }
    }
    if (!chosen && primary && *primary >= 0 && *primary < screens.size())
        chosen = &screens.at(*primary);
    if (chosen)
        area = chosen->visibleFrame;
    // Centres by halves, as a frame of even size on an even area lands on whole points.
    const int left = area.x() + area.width() / 2 - size.width() / 2;
    const int top = area.y() + area.height() / 2 - size.height() / 2;
    return {QPoint(left, top), size};
}

} // namespace FloatingPanelFrame
