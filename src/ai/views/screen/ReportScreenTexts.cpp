#include "ai/views/screen/ReportScreenTexts.h"

#include "ai/AIReportProgressStage.h"
#include "models/AIReport.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace ReportScreenTexts {

bool isTeam(const AIReport &report)
{
    return report.reportType() == u"workspace"_s;
}

QString scopeText(const std::optional<QString> &clientName, const std::optional<QString> &projectName)
{
    const QString client = clientName.value_or(QString()).trimmed();
    const QString project = projectName.value_or(QString()).trimmed();
    if (!client.isEmpty() && !project.isEmpty())
        return client + u" / "_s + project;
    if (!client.isEmpty())
        return client;
    if (!project.isEmpty())
        return project;
    return u"All clients and projects"_s;
}

QString layoutLabel(int templateVersion)
{
    switch (templateVersion) {
    case 2:
        return u"Client Deep Dive"_s;
    case 3:
        return u"Project Execution"_s;
    default:
        return u"Full Portfolio"_s;
    }
}

QString qualityText(double score)
{
    return QString::asprintf("%.0f%%", score * 100);
}

bool isGoodQuality(double score)
{
    return !std::isnan(score) && score >= 0.8;
}

QString summaryLine(const std::optional<QString> &summary)
{
    return summary.value_or(QString()).trimmed();
}

QString rowAccessibleName(const AIReport &report)
{
    return report.title() + u", "_s + (isTeam(report) ? u"Team"_s : u"Personal"_s) + u", "_s
        + report.formattedDateRange();
}

std::optional<QString> countdown(
    bool isRateLimited, const std::optional<QDateTime> &resetAt, const QDateTime &now)
{
    if (!isRateLimited || !resetAt || !resetAt->isValid())
        return std::nullopt;
    // Whole seconds, the fraction dropped toward zero.
    const qint64 seconds = now.msecsTo(*resetAt) / 1000;
    if (seconds < 1)
        return std::nullopt;
    if (seconds >= 60)
        return u"%1m %2s remaining"_s.arg(seconds / 60).arg(seconds % 60);
    return u"%1s remaining"_s.arg(seconds);
}

std::optional<QString> rateLimitStatus(
    const std::optional<QString> &countdown, const std::optional<qint64> &retryAfterSeconds)
{
    if (countdown)
        return countdown;
    if (!retryAfterSeconds)
        return std::nullopt;
    const qint64 seconds = *retryAfterSeconds;
    if (seconds < 60)
        return u"Wait %1s before generating another report"_s.arg(seconds);
    return u"Wait %1 min%2 before generating another report"_s.arg(seconds / 60)
        .arg(seconds >= 120 ? u"s"_s : QString());
}

QString pendingSyncText(int count)
{
    return u"%1 report%2 pending sync"_s.arg(count).arg(count >= 2 ? u"s"_s : QString());
}

QString monthlyUsageText(int count)
{
    return u"This month: %1 report%2"_s.arg(count).arg(count >= 2 ? u"s"_s : QString());
}

QString monthlyUsageAccessibleName(int count)
{
    return u"Monthly usage: %1 reports"_s.arg(count);
}

double progressValue(const AIReportProgressStage &stage)
{
    switch (stage.kind()) {
    case AIReportProgressStage::Kind::Idle:
    case AIReportProgressStage::Kind::Failed:
        return 0;
    case AIReportProgressStage::Kind::Validating:
        return 0.05;
    case AIReportProgressStage::Kind::Authenticating:
    case AIReportProgressStage::Kind::Retrying:
        return 0.1;
    case AIReportProgressStage::Kind::FetchingData:
        return 0.25;
    case AIReportProgressStage::Kind::AnalyzingData:
        return 0.45;
    case AIReportProgressStage::Kind::GeneratingInsights:
        return 0.75;
    case AIReportProgressStage::Kind::StoringReport:
        return 0.9;
    case AIReportProgressStage::Kind::Completed:
        return 1.0;
    }
    return 0;
}

QString retryLine(int attempt, int maxAttempts)
{
    return attempt >= 1 ? u"Retry attempt %1/%2"_s.arg(attempt).arg(maxAttempts) : QString();
}

QString deleteAlertMessage(const QString &title)
{
    return u"This will permanently delete \"%1\". This action cannot be undone."_s.arg(title);
}

QString batchDeleteTitle(int count)
{
    return u"Delete %1 Reports?"_s.arg(count);
}

QString batchDeleteMessage(int count)
{
    return u"This will permanently delete %1 report%2. This action cannot be undone."_s.arg(count).arg(
        count >= 2 ? u"s"_s : QString());
}

} // namespace ReportScreenTexts
