#include "ai/AIReportIntents.h"

using namespace Qt::StringLiterals;

namespace AIReportIntentValues {

QString rawValue(AIReportTypeAppEnum type)
{
    return type == AIReportTypeAppEnum::Workspace ? u"workspace"_s : u"user"_s;
}

QString displayName(AIReportTypeAppEnum type)
{
    return type == AIReportTypeAppEnum::Workspace ? u"Workspace Report"_s : u"My Report"_s;
}

std::optional<AIReportTypeAppEnum> reportTypeFromRaw(QStringView raw)
{
    for (AIReportTypeAppEnum type : {AIReportTypeAppEnum::Workspace, AIReportTypeAppEnum::User}) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QString rawValue(DateRangeAppEnum range)
{
    return u"last%1"_s.arg(days(range));
}

QString displayName(DateRangeAppEnum range)
{
    return u"Last %1 Days"_s.arg(days(range));
}

std::optional<DateRangeAppEnum> dateRangeFromRaw(QStringView raw)
{
    for (DateRangeAppEnum range :
        {DateRangeAppEnum::Last7Days, DateRangeAppEnum::Last30Days, DateRangeAppEnum::Last90Days}) {
        if (rawValue(range) == raw)
            return range;
    }
    return std::nullopt;
}

int days(DateRangeAppEnum range)
{
    switch (range) {
    case DateRangeAppEnum::Last7Days:
        return 7;
    case DateRangeAppEnum::Last30Days:
        return 30;
    case DateRangeAppEnum::Last90Days:
        return 90;
    }
    return 7;
}

std::optional<QString> currentLocaleLanguageCode(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    const QString code = QLocale::languageToCode(language);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace AIReportIntentValues

QString GenerateAIReportIntent::parameterSummary() const
{
    return u"Generate "_s + AIReportIntentValues::displayName(reportType) + u" report for "_s
        + AIReportIntentValues::displayName(dateRange);
}

AIReportGenerationRequest GenerateAIReportIntent::request(const QDateTime &now,
    const std::optional<QUuid> &workspaceId, const QTimeZone &zone, const QLocale &locale) const
{
    // Calendar days back from local midnight: a change of summer time between keeps midnight.
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime todayStart = today.startOfDay(zone);
    QDateTime start = today.addDays(-AIReportIntentValues::days(dateRange)).startOfDay(zone);
    if (!start.isValid())
        start = todayStart;
    AIReportGenerationRequest request;
    request.workspaceId = workspaceId.value_or(QUuid());
    request.reportType
        = reportType == AIReportTypeAppEnum::Workspace ? AIReportType::Workspace : AIReportType::User;
    request.dateStart = start;
    request.dateEnd = todayStart;
    request.model = std::nullopt;
    request.timezone = QString::fromUtf8(zone.id());
    request.privacyMode = privacyMode;
    request.deepAnalysis = deepAnalysis;
    request.hideFinancials = false;
    request.locale = AIReportIntentValues::currentLocaleLanguageCode(locale);
    request.timeoutSeconds = std::nullopt;
    request.asyncMode = true;
    request.templateVersion = 1;
    return request;
}
