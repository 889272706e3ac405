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

/// The recent tasks' JSON array for a list in which only one task's seconds move each tick (the
/// running task's): everything but those seconds is made once, in UTF-8.
class SnapshotTasksText {
public:
    SnapshotTasksText(const QList<TaskSnapshot> &tasks, std::optional<qsizetype> liveIndex);

    /// Appends the array for @p tasks, which must be the list this was made from up to the live
    /// task's seconds.
    void appendTo(QByteArray &out, const QList<TaskSnapshot> &tasks) const;
    /// Bytes of the array but the live task's seconds.
    qsizetype size() const { return m_before.size() + m_after.size(); }

private:
    QByteArray m_before;
    QByteArray m_after;
    std::optional<qsizetype> m_live;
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
    /// The same, with the recent tasks' text made from recentTasks beforehand.
    QByteArray toJson(const SnapshotTasksText &tasks) const;
};

/// 1 when `value` exceeds `previous` by more than a minute, -1 when it falls short by more, else 0.
qint64 snapshotTrend(double value, double previous);
