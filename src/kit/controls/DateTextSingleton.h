#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The one date text (DateText in src/platform/foundation) for views, as the singleton `DateText`:
/// each style a function of a local date and time, in the person's locale.
class DateTextSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DateText)
    QML_SINGLETON
public:
    explicit DateTextSingleton(QObject *parent = nullptr);

    /// Dec 19, 2026 | 19 Dec 2026
    Q_INVOKABLE QString abbreviated(const QDateTime &at) const;
    /// Sat, Dec 19, 2026 | Sat, 19 Dec 2026
    Q_INVOKABLE QString abbreviatedWeekday(const QDateTime &at) const;
    /// December 19, 2026 | 19 December 2026
    Q_INVOKABLE QString longDate(const QDateTime &at) const;
    /// Dec 19 | 19 Dec
    Q_INVOKABLE QString monthDay(const QDateTime &at) const;
    /// 9:05 AM | 09:05
    Q_INVOKABLE QString time(const QDateTime &at) const;
    /// Dec 19, 2026, 9:05 AM | 19 Dec 2026, 09:05
    Q_INVOKABLE QString abbreviatedWithTime(const QDateTime &at) const;
};
