#include "platform/statusitem/PopoverPlacement.h"

#include <algorithm>

namespace PopoverPlacement {

QPoint place(const QRect &anchor, const QSize &popoverSize, const QRect &available)
{
    const int maxX = std::max(available.left(), available.right() + 1 - popoverSize.width());
    const int maxY = std::max(available.top(), available.bottom() + 1 - popoverSize.height());
    if (anchor.isEmpty())
        return {std::max(available.left(), maxX - margin), std::min(maxY, available.top() + margin)};

    const int spaceBelow = available.bottom() - anchor.bottom();
    const int spaceAbove = anchor.top() - available.top();
    const bool below = spaceBelow >= popoverSize.height() + gap || spaceBelow >= spaceAbove;
    const int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - popoverSize.height();
    const int x = anchor.x() + anchor.width() / 2 - popoverSize.width() / 2;
    return {std::clamp(x, available.left(), maxX), std::clamp(y, available.top(), maxY)};
}

} // namespace PopoverPlacement
