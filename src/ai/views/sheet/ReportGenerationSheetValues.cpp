// The values the sheet shows, worked out from its state and the report service's.
#include "ai/AIReportService.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "ai/views/sheet/ReportSheetRules.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/UuidText.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

QString ReportGenerationSheetModel::reportType() const
{
    return rawValue(m_choices.reportType);
}

QString ReportGenerationSheetModel::datePreset() const
{
    return rawValue(m_choices.datePreset);
}

QString ReportGenerationSheetModel::presentationStyle() const
{
    return rawValue(m_choices.presentationStyle);
}

QString ReportGenerationSheetModel::selectedClientIdText() const
{
    return m_choices.clientId ? UuidText::upper(*m_choices.clientId) : QString();
}

QString ReportGenerationSheetModel::selectedProjectIdText() const
{
    return m_choices.projectId ? UuidText::upper(*m_choices.projectId) : QString();
}

QVariantList ReportGenerationSheetModel::clientRows() const
{
    QVariantList rows;
    for (const Client *client : clients())
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(client->id())}, {u"name"_s, client->name()}});
    return rows;
}

QVariantList ReportGenerationSheetModel::projectRows() const
{
    QVariantList rows;
    for (const Project *project : availableProjects()) {
        rows.append(QVariantMap {{u"id"_s, UuidText::upper(project->id())}, {u"name"_s, project->name()},
            {u"colorHex"_s, project->colorHex()}});
    }
    return rows;
}

QString ReportGenerationSheetModel::clientMenuLabel() const
{
    const Client *client = selectedClient();
    return client ? client->name() : u"All Clients"_s;
}

QString ReportGenerationSheetModel::projectMenuLabel() const
{
    const Project *project = selectedProject();
    return project ? project->name() : u"All Projects"_s;
}

bool ReportGenerationSheetModel::teamAllowed() const
{
    return m_session.role == UserRole::Owner;
}

bool ReportGenerationSheetModel::canGenerate() const
{
    return ReportSheetRules::canGenerate(m_choices, m_session,
        {m_deps.service->isStageActive(), m_deps.service->isRateLimited()}, m_validationError);
}

QString ReportGenerationSheetModel::entryCountText() const
{
    return m_cachedEntryCount >= 1 ? u"%1 time entries in range"_s.arg(m_cachedEntryCount) : QString();
}

QStringList ReportGenerationSheetModel::customRangeMessages() const
{
    if (m_choices.datePreset != DateRangePreset::Custom)
        return {};
    return ReportSheetRules::customRangeMessages(
        m_choices.customStart, m_choices.customEnd, now(), m_deps.zone);
}

QString ReportGenerationSheetModel::layoutHint() const
{
    if (m_choices.presentationStyle == AIReportPresentationStyle::ClientFocused && !m_choices.clientId)
        return u"Select a client to use the Client Focused layout."_s;
    if (m_choices.presentationStyle == AIReportPresentationStyle::ProjectFocused && !m_choices.projectId)
        return u"Select a project to use the Project Focused layout."_s;
    return {};
}

bool ReportGenerationSheetModel::rateLimited() const
{
    return m_deps.service->isRateLimited();
}

QString ReportGenerationSheetModel::rateLimitWaitText() const
{
    const std::optional<qint64> seconds = m_deps.service->rateLimitInfo().retryAfterSeconds;
    return seconds ? ReportSheetRules::rateLimitWaitLine(*seconds) : QString();
}

QString ReportGenerationSheetModel::rateLimitQuotaText() const
{
    const std::optional<qint64> remaining = m_deps.service->rateLimitInfo().remaining;
    return remaining ? ReportSheetRules::rateLimitQuotaLine(*remaining) : QString();
}

std::optional<AIReportError> ReportGenerationSheetModel::shownError() const
{
    return m_generationError ? m_generationError : m_deps.service->lastError();
}

QString ReportGenerationSheetModel::errorText() const
{
    const std::optional<AIReportError> error = shownError();
    return error ? error->description() : QString();
}

bool ReportGenerationSheetModel::errorIsTemporary() const
{
    const std::optional<AIReportError> error = shownError();
    return error && ReportSheetRules::isTemporary(*error);
}

bool ReportGenerationSheetModel::generating() const
{
    return m_deps.service->isStageActive();
}

QString ReportGenerationSheetModel::progressText() const
{
    return m_deps.service->progressText();
}
