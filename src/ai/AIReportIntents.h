#pragma once

#include "ai/AIReportGenerationRequest.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

/// The kind of report the generate intent asks for.
enum class AIReportTypeAppEnum { Workspace, User };
/// The period the generate intent covers: days back from the start of today.
enum class DateRangeAppEnum { Last7Days, Last30Days, Last90Days };

namespace AIReportIntentValues {

/// "workspace", "user"; display names "Workspace Report", "My Report".
QString rawValue(AIReportTypeAppEnum type);
QString displayName(AIReportTypeAppEnum type);
std::optional<AIReportTypeAppEnum> reportTypeFromRaw(QStringView raw);
/// "last7", "last30", "last90"; display names "Last 7 Days", … .
QString rawValue(DateRangeAppEnum range);
QString displayName(DateRangeAppEnum range);
std::optional<DateRangeAppEnum> dateRangeFromRaw(QStringView raw);
int days(DateRangeAppEnum range);

/// The language code of the locale's language ("en"); none for a language without one.
std::optional<QString> currentLocaleLanguageCode(const QLocale &locale = QLocale());

} // namespace AIReportIntentValues

/// Generates an AI report of a preset period, from outside the main window; its result is the
/// new report's id. Runs through its own report service, on the signed-in user's current
/// workspace.
struct GenerateAIReportIntent {
    static inline const QString title = QStringLiteral("Generate AI Report");

    AIReportTypeAppEnum reportType = AIReportTypeAppEnum::User;
    DateRangeAppEnum dateRange = DateRangeAppEnum::Last7Days;
    bool deepAnalysis = false;
    bool privacyMode = false;

    /// "Generate " + type + " report for " + range.
    QString parameterSummary() const;
    /// The request for the days counted back from local midnight of `now` in `zone`; a null
    /// `workspaceId` when none is selected.
    AIReportGenerationRequest request(const QDateTime &now, const std::optional<QUuid> &workspaceId,
        const QTimeZone &zone = QTimeZone::systemTimeZone(), const QLocale &locale = QLocale()) const;
};

/// Brings up the AI reports screen.
struct ViewAIReportsIntent {
    static inline const QString title = QStringLiteral("View AI Reports");
};
