#pragma once

#include "platform/foundation/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include <optional>
#include <vector>

namespace localbackend {

class Database;

/// What a report covers and how it is written, as the caller asked.
struct ReportOptions {
    QString workspaceId;
    /// The caller; a personal report reads only their entries.
    QString userId;
    bool team = false;
    QDate start;
    QDate end;
    QTimeZone zone;
    bool privacy = false;
    bool deep = false;
    bool hideFinancials = false;
    int templateVersion = 1;
    std::optional<QString> clientId;
    std::optional<QString> clientName;
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    /// The caller's default hourly rate, the last fallback of their own entries' rates.
    std::optional<Decimal> personRate;
    /// The workspace's currency, which every rate and billable value is in.
    QString currency = QStringLiteral("USD");
    /// How amounts are written for the reader.
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);

    /// Days from start to end, both included.
    qint64 days() const { return start.daysTo(end) + 1; }
};

/// One finished entry of the period, with the names it is tracked under.
struct ReportEntry {
    QDate day; ///< in the report's zone
    qint64 seconds = 0;
    bool billable = false;
    /// The rate the program bills the entry at (EntryRates); none when nothing gives one.
    std::optional<Decimal> rate;
    QString note;
    QString taskName;
    QString projectId;
    QString projectName;
    QString clientId;
    QString clientName;
};

/// The entries of the period and the time tracked in the equal period before it.
struct ReportData {
    std::vector<ReportEntry> entries;
    qint64 previousSeconds = 0;

    /// Finished entries the caller may read: their own (personal) or the workspace's (team), in the
    /// days of `options` and its zone, narrowed to the client and project asked for.
    static ReportData read(Database &db, const ReportOptions &options);
    /// A stored timestamp as an instant; fractions past milliseconds are cut.
    static QDateTime instant(const QVariant &stored);
    /// Milliseconds since 1970 of a stored timestamp, read fast in the database's own form.
    static qint64 storedMsecs(const QVariant &stored);
};

} // namespace localbackend
