#include "models/AIReport.h"

#include "models/AIReportMarkdown.h"
#include "platform/store/EntityBuilder.h"

#include <QLocale>

using namespace Qt::StringLiterals;

const Entity &AIReport::entity()
{
    static const Entity entity = EntityBuilder<AIReport>(u"AIReport"_s)
                                     .attribute(u"supabaseId"_s, &AIReport::m_supabaseId)
                                     .attribute(u"workspaceId"_s, &AIReport::m_workspaceId)
                                     .attribute(u"userId"_s, &AIReport::m_userId)
                                     .attribute(u"reportType"_s, &AIReport::m_reportType)
                                     .attribute(u"title"_s, &AIReport::m_title)
                                     .attribute(u"content"_s, &AIReport::m_content)
                                     .attribute(u"summary"_s, &AIReport::m_summary)
                                     .attribute(u"dateStart"_s, &AIReport::m_dateStart)
                                     .attribute(u"dateEnd"_s, &AIReport::m_dateEnd)
                                     .attribute(u"clientId"_s, &AIReport::m_clientId)
                                     .attribute(u"clientName"_s, &AIReport::m_clientName)
                                     .attribute(u"projectId"_s, &AIReport::m_projectId)
                                     .attribute(u"projectName"_s, &AIReport::m_projectName)
                                     .attribute(u"modelUsed"_s, &AIReport::m_modelUsed)
                                     .attribute(u"generationMs"_s, &AIReport::m_generationMs)
                                     .attribute(u"inputTokens"_s, &AIReport::m_inputTokens)
                                     .attribute(u"outputTokens"_s, &AIReport::m_outputTokens)
                                     .attribute(u"estimatedCost"_s, &AIReport::m_estimatedCost)
                                     .attribute(u"isDeepAnalysis"_s, &AIReport::m_isDeepAnalysis)
                                     .attribute(u"privacyMode"_s, &AIReport::m_privacyMode)
                                     .attribute(u"templateVersion"_s, &AIReport::m_templateVersion)
                                     .attribute(u"isArchived"_s, &AIReport::m_isArchived)
                                     .attribute(u"createdAt"_s, &AIReport::m_createdAt)
                                     .attribute(u"updatedAt"_s, &AIReport::m_updatedAt)
                                     .attribute(u"isSyncedToCloud"_s, &AIReport::m_isSyncedToCloud)
                                     .attribute(u"syncPending"_s, &AIReport::m_syncPending)
                                     .attribute(u"syncError"_s, &AIReport::m_syncError)
                                     .attribute(u"qualityScore"_s, &AIReport::m_qualityScore)
                                     .attribute(u"actualModelUsed"_s, &AIReport::m_actualModelUsed)
                                     .attribute(u"wasModelFallback"_s, &AIReport::m_wasModelFallback)
                                     .attribute(u"serverBase"_s, &AIReport::m_serverBase)
                                     .attribute(u"fieldChangeTimes"_s, &AIReport::m_fieldChangeTimes)
                                     .build();
    return entity;
}

std::shared_ptr<AIReport> AIReport::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto report = std::make_shared<AIReport>();
    report->setId(values.id);
    report->m_supabaseId = std::move(values.supabaseId);
    report->m_workspaceId = values.workspaceId;
    report->m_userId = values.userId;
    report->m_reportType = std::move(values.reportType);
    report->m_title = std::move(values.title);
    report->m_content = std::move(values.content);
    report->m_summary = std::move(values.summary);
    report->m_dateStart = std::move(values.dateStart);
    report->m_dateEnd = std::move(values.dateEnd);
    report->m_clientId = std::move(values.clientId);
    report->m_clientName = std::move(values.clientName);
    report->m_projectId = std::move(values.projectId);
    report->m_projectName = std::move(values.projectName);
    report->m_modelUsed = std::move(values.modelUsed);
    report->m_generationMs = values.generationMs;
    report->m_inputTokens = values.inputTokens;
    report->m_outputTokens = values.outputTokens;
    report->m_estimatedCost = values.estimatedCost;
    report->m_isDeepAnalysis = values.isDeepAnalysis;
    report->m_privacyMode = values.privacyMode;
    report->m_templateVersion = values.templateVersion;
    report->m_isArchived = values.isArchived;
    report->m_createdAt = values.createdAt.value_or(now);
    report->m_updatedAt = values.updatedAt.value_or(now);
    report->m_isSyncedToCloud = values.isSyncedToCloud;
    report->m_syncPending = values.syncPending;
    report->m_syncError = std::move(values.syncError);
    report->m_qualityScore = values.qualityScore;
    report->m_actualModelUsed = std::move(values.actualModelUsed);
    report->m_serverBase = std::move(values.serverBase);
    report->m_wasModelFallback = values.wasModelFallback;
    return report;
}

namespace {

QString reportDay(const QDateTime &at)
{
    return QLocale().toString(at.toLocalTime().date(), u"d MMM yyyy"_s);
}

bool hasText(const std::optional<QString> &name)
{
    return name && !name->trimmed().isEmpty();
}

} // namespace

QString AIReport::formattedDateRange() const
{
    return reportDay(m_dateStart) + u" – "_s + reportDay(m_dateEnd);
}

QString AIReport::formattedGenerationTime() const
{
    if (!m_generationMs)
        return u"—"_s;
    if (*m_generationMs >= 1000)
        return QString::asprintf("%.1fs", double(*m_generationMs) / 1000.0);
    return QString::number(*m_generationMs) + u"ms"_s;
}

QString AIReport::displayContent() const
{
    return normalizedMarkdown(m_content);
}

QString AIReport::normalizedMarkdown(const QString &text)
{
    return AIReportMarkdown::normalized(text);
}

QString AIReport::scopeLabel(
    const std::optional<QString> &clientName, const std::optional<QString> &projectName)
{
    if (hasText(projectName))
        return *projectName;
    if (hasText(clientName))
        return *clientName;
    return u"All"_s;
}

QString AIReport::kindTitle(int templateVersion)
{
    if (templateVersion == 3)
        return u"Project Execution"_s;
    if (templateVersion == 2)
        return u"Client Deep Dive"_s;
    return u"Full Portfolio"_s;
}

QString AIReport::titleFor(int templateVersion, const std::optional<QString> &clientName,
    const std::optional<QString> &projectName, const QDateTime &start, const QDateTime &end)
{
    return QStringList {
        kindTitle(templateVersion), scopeLabel(clientName, projectName), reportDay(start), reportDay(end)}
        .join(u" - "_s);
}
