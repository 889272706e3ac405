#pragma once

#include "platform/calendar/EventStore.h"

#include <QByteArray>
#include <QTimeZone>

#include <libical/ical.h>

#include <atomic>
#include <memory>
#include <optional>

/// One parsed iCalendar file: its calendar's name and colour and the events it holds, with
/// series expanded over a window. Files are outside input, so expansion is bounded.
class IcsCalendarFile {
public:
    /// At most this many occurrences of one series are looked at per window.
    static constexpr int maxExaminedOccurrences = 100000;
    /// At most this many occurrences of one series are returned per window.
    static constexpr int maxReturnedOccurrences = 1000;

    /// Nothing when the text is not an iCalendar object.
    static std::optional<IcsCalendarFile> parse(const QByteArray &text);

    /// The calendar's own name (NAME, else X-WR-CALNAME).
    std::optional<QString> name() const;
    /// The calendar's colour (COLOR, else X-APPLE-CALENDAR-COLOR) as red, green, blue, alpha.
    std::optional<QList<double>> color() const;

    /// The events and occurrences overlapping [start, end), cancelled ones left out. Floating
    /// times and dates are read in `floatingZone`. Stops early once `stop` is set.
    QList<EventStoreEvent> events(const QString &calendarId, const QDateTime &start, const QDateTime &end,
        const QTimeZone &floatingZone, const std::atomic_bool &stop) const;

private:
    struct Free {
        void operator()(icalcomponent *component) const { icalcomponent_free(component); }
    };
    explicit IcsCalendarFile(icalcomponent *root);
    std::optional<QString> property(const char *name) const;

    std::shared_ptr<icalcomponent> m_root;
};
