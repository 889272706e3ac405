#include "tracking/views/bulkeditor/BulkGridColumns.h"

#include <algorithm>

namespace {
// Start, end, task and duration at their least (each still as wide as its column title); the
// note's least; the buttons never shrink.
constexpr BulkGridColumns::Widths narrowest {64, 64, 150, 120, 76, 72};
} // namespace

BulkGridColumns::Widths BulkGridColumns::forWidth(double available)
{
    const Widths full;
    Widths widths = full;
    const double fixedFull = full.start + full.end + full.task + full.duration + full.actions;
    if (available >= fixedFull + full.note) {
        widths.note = available - fixedFull;
        return widths;
    }
    // Room for the shrinking columns once the buttons and the note's least are taken.
    const double room = available - narrowest.actions - narrowest.note;
    const double least = narrowest.start + narrowest.end + narrowest.task + narrowest.duration;
    const double most = full.start + full.end + full.task + full.duration;
    if (room >= most) {
        widths.note = available - fixedFull;
        return widths;
    }
    const double share = std::clamp((room - least) / (most - least), 0.0, 1.0);
    const auto between = [share](double low, double high) { return low + (high - low) * share; };
    widths.start = between(narrowest.start, full.start);
    widths.end = between(narrowest.end, full.end);
    widths.task = between(narrowest.task, full.task);
    widths.duration = between(narrowest.duration, full.duration);
    widths.note = narrowest.note;
    return widths;
}

BulkGridColumns::BulkGridColumns(QObject *parent)
    : QObject(parent)
{
}

void BulkGridColumns::setAvailableWidth(double width)
{
    if (m_available == width)
        return;
    m_available = width;
    const Widths widths = forWidth(width);
    if (widths == m_widths)
        return;
    m_widths = widths;
    Q_EMIT changed();
}
