#pragma once

#include <QMetaType>
#include <QString>

/// One calendar the person can choose to read events from.
struct CalendarSourceOption {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString sourceTitle MEMBER sourceTitle CONSTANT)
    Q_PROPERTY(QString colorHex MEMBER colorHex CONSTANT)

public:
    QString id;
    QString title;
    /// The account the calendar belongs to.
    QString sourceTitle;
    /// "#RRGGBB", upper case.
    QString colorHex;

    bool operator==(const CalendarSourceOption &) const = default;
};

Q_DECLARE_METATYPE(CalendarSourceOption)
