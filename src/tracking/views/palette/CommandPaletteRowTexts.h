#pragma once

#include "tracking/views/palette/CommandPaletteState.h"

#include <QLocale>
#include <QTimeZone>

/// What one row shows, as plain values for the list model.
struct CommandPaletteRow {
    enum class Style { SectionHeader, Navigation, SearchResult, RunningTask };

    QString id;
    Style style = Style::SectionHeader;
    QString title;
    QString subtitle;
    QString icon;
    /// A colour name ("green", "orange", "accent", …) or a hex text.
    QString tint;
    QDateTime startedAt;

    bool operator==(const CommandPaletteRow &) const = default;
};

/// The texts, icons and tints of the palette's rows.
namespace CommandPaletteRowTexts {

struct Context {
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QLocale locale;
    CommandPaletteProjectLinks links;
};

CommandPaletteRow row(const CommandPaletteEntry &entry, const Context &context);

QString navigationIcon(SidebarItem item);
/// "Now · 9:30 AM – 10:00 AM · Room 4".
QString calendarEventSubtitle(const CalendarEventSnapshot &event, const Context &context);
bool isUnderWay(const CalendarEventSnapshot &event, const QDateTime &now);
/// "Linear · Website · In Progress · Due tomorrow · Mapped".
QString externalWorkSubtitle(const CommandPaletteExternalWorkItem &item, const Context &context);

} // namespace CommandPaletteRowTexts
