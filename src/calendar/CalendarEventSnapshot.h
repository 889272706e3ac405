#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

/// One timed calendar event, copied out of the calendar store.
struct CalendarEventSnapshot {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString notes READ notesText CONSTANT)
    Q_PROPERTY(QString location READ locationText CONSTANT)
    Q_PROPERTY(QDateTime startDate MEMBER startDate CONSTANT)
    Q_PROPERTY(QDateTime endDate MEMBER endDate CONSTANT)

public:
    QString id;
    QString title;
    std::optional<QString> notes;
    std::optional<QString> location;
    QDateTime startDate;
    QDateTime endDate;

    QString notesText() const { return notes.value_or(QString()); }
    QString locationText() const { return location.value_or(QString()); }

    bool operator==(const CalendarEventSnapshot &) const = default;

    /// The id of an event that has no identifier of its own: the calendar item's identifier,
    /// "-", and the start in seconds since 1970 in the shortest form that reads back the same,
    /// always with a fractional part ("…-1765875600.0").
    static QString fallbackId(const QString &calendarItemIdentifier, const QDateTime &start);
};

Q_DECLARE_METATYPE(CalendarEventSnapshot)
