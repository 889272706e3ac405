#pragma once

#include <QDateTime>
#include <QUuid>

/// Which of two running timers is the newer, as every device judges it: the later start; of two
/// started at the same instant (two devices in the same second), the greater id. Without the tie
/// rule neither would end the other and one person would have two timers.
namespace TimerOrder {

inline bool isNewer(
    const QDateTime &start, const QUuid &id, const QDateTime &otherStart, const QUuid &otherId)
{
    if (start != otherStart)
        return start > otherStart;
    // Byte order, as the server orders its uuid column.
    return id.toRfc4122() > otherId.toRfc4122();
}

} // namespace TimerOrder
