#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

/// One recent task as the Stream Deck file lists it.
struct TaskSnapshot {
    /// Canonical UUID text, upper-case digits.
    QString id;
    std::optional<QString> supabaseId;
    QString name;
    std::optional<QString> clientName;
    std::optional<QString> lineage;
    QString color;
    bool isRunning = false;
    /// Only on the running task.
    std::optional<double> elapsedSeconds;

    bool operator==(const TaskSnapshot &) const = default;
};

/// Seconds tracked in the current day, week and month, with trend and gap against the
/// comparison values.
struct TotalsSnapshot {
    double today = 0;
    double week = 0;
    double month = 0;
    qint64 todayTrend = 0;
    qint64 weekTrend = 0;
    qint64 monthTrend = 0;
    double todayGap = 0;
    double weekGap = 0;
    double monthGap = 0;

    bool operator==(const TotalsSnapshot &) const = default;
};

/// The whole file: what a Stream Deck plug-in reads.
struct Snapshot {
    /// Seconds since 1970-01-01 UTC, with fraction.
    double updatedAt = 0;
    QList<TaskSnapshot> recentTasks;
    TotalsSnapshot totals;

    bool operator==(const Snapshot &) const = default;

    /// One compact UTF-8 JSON object; absent members left out, "/" escaped, floats in their
    /// shortest exact form.
    QByteArray toJson() const;
};

/// 1 when `value` exceeds `previous` by more than a minute, -1 when it falls short by more, else 0.
qint64 snapshotTrend(double value, double previous);
