#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// Reading and writing the text of the kit's date and time fields, as the singleton
/// `DateTimeFieldText`. A typed time may be "9", "9:15", "0915", "17.30", "5pm" or "5:30 pm";
/// a typed date "2026-12-17", the locale's short date, "today" or "yesterday". Unreadable text
/// gives an invalid value, which the fields show as an error instead of keeping an old value.
class DateTimeFieldText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit DateTimeFieldText(QObject *parent = nullptr);

    /// "HH:mm" of `at` in local time; empty for an invalid value.
    Q_INVOKABLE QString timeText(const QDateTime &at) const;
    /// The abbreviated date with its weekday of `at` in local time ("Wed, Dec 17, 2026").
    Q_INVOKABLE QString dateText(const QDateTime &at) const;
    /// `at` with the typed time of day (seconds zero); invalid when the text does not read.
    Q_INVOKABLE QDateTime withTimeText(const QDateTime &at, const QString &text) const;
    /// `at` with the typed day and its time of day kept; invalid when the text does not read.
    Q_INVOKABLE QDateTime withDateText(const QDateTime &at, const QString &text) const;
    /// `at` moved to the day picked from the calendar (`month` from 0, as the calendar counts),
    /// keeping its time of day.
    Q_INVOKABLE QDateTime withDay(const QDateTime &at, int year, int month, int day) const;

    static QTime parseTime(QString text);
    static QDate parseDate(const QString &text, const QDate &today);
};
