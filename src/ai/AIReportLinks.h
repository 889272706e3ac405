#pragma once

#include "ai/AIReportIntents.h"

#include <QString>
#include <QVariantMap>

/// The program's report links, read from their text as written (scheme and host exactly):
/// "velto://reports", "velto://reports/generate?type=&range=&deep=&privacy=",
/// "velto://reports/view?reportId=", "velto://reports/new", "velto://services/summarize" and
/// "velto://services/generate-report".
struct AIReportLink {
    enum class Kind {
        /// Not a report link: someone else's to answer.
        NotReportLink,
        /// A report link that cannot be followed (unknown path or value); claimed and dropped.
        Refused,
        ViewReports,
        GenerateReport,
        ViewReportActivity,
        NewReportActivity,
        SummarizeSelection,
        GenerateFromSelection,
    };

    Kind kind = Kind::NotReportLink;
    /// The generate link's choices (defaults where the link names none).
    GenerateAIReportIntent intent;
    /// The view activity's user info: "reportId" as text, when the link has one.
    QVariantMap activityUserInfo;
    /// Why a link was refused, for the log.
    QString refusal;

    static AIReportLink parse(const QString &urlText);
};
