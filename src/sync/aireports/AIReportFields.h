#pragma once

#include "sync/TaxonomyFields.h"
#include "sync/TaxonomyRecordMerge.h"
#include "sync/aireports/RemoteAIReport.h"

#include <QDateTime>

class AIReport;

/// A report as the shared field-by-field merge sees it: its pending flag is the report's own.
struct AIReportRecord {
    AIReport &report;

    QString serverBase() const;
    void setServerBase(const QString &base);
    const QDateTime &updatedAt() const;
    void setUpdatedAt(const QDateTime &at);
    bool needsSync() const;
    void setNeedsSync(bool pending);
    const QString &fieldChangeTimes() const;
    void setFieldChangeTimes(const QString &times);
};

/// A row of `ai_reports` with its stamp read.
struct AIReportRow {
    const RemoteAIReportMetadata &metadata;
    QDateTime updatedAt;
    std::optional<QDateTime> changedAt;
    QHash<QString, QDateTime> fieldChangedAt;

    /// Nothing when the row's updated_at does not read.
    static std::optional<AIReportRow> of(const RemoteAIReportMetadata &metadata);
};

namespace AIReportFields {

/// What a report shares with its row: kind, scope, days and the archive flag; its text is written once.
const TaxonomyFieldList<AIReportRecord, AIReportRow> &fields();

/// The fields changed here since the base, in the form the row keeps them; empty when none.
QJsonObject changes(AIReport &report);
/// A write's body dated by when the report's changes were made, on the server's clock: `changed_at`
/// its last change and `field_changed_at` each field changed here (ChangeTime.h).
QJsonObject dated(QJsonObject body, AIReport &report, qint64 serverOffsetMs);

/// Merges the row into the report field by field against its base, and names the report again from
/// what it then holds. Throws RemoteDecodingError for a row whose updated_at does not read.
RecordMergeOutcome merge(
    AIReport &report, const RemoteAIReportMetadata &row, TaxonomyRowSource source, qint64 serverOffsetMs = 0);

/// The base a report made from the row starts with; none for a row whose updated_at does not read.
QString baseOf(const RemoteAIReportMetadata &row);

} // namespace AIReportFields
