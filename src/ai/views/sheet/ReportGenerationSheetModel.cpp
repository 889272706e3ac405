#include "ai/views/sheet/ReportGenerationSheetModel.h"

#include "ai/AIReportService.h"
#include "ai/views/sheet/ReportGenerationRun.h"
#include "ai/views/sheet/ReportSheetRules.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<QUuid> reportSheetIdFromText(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional(id);
}

} // namespace

ReportGenerationSheetModel::ReportGenerationSheetModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    const QDateTime current = now().toTimeZone(m_deps.zone);
    m_choices.customStart = current.addDays(-7);
    m_choices.customEnd = current;
    m_session = m_deps.session ? m_deps.session() : ReportSheetSession {};
    connect(m_deps.context, &ModelContext::changed, this, &ReportGenerationSheetModel::storeChanged);
    for (auto signal : {&AIReportService::progressStageChanged, &AIReportService::rateLimitInfoChanged,
             &AIReportService::lastErrorChanged})
        connect(m_deps.service, signal, this, &ReportGenerationSheetModel::changed);
}

ReportGenerationSheetModel::~ReportGenerationSheetModel() = default;

QDateTime ReportGenerationSheetModel::now() const
{
    return m_deps.clock->now();
}

void ReportGenerationSheetModel::handleAppear()
{
    const Settings &settings = *m_deps.settings;
    m_choices.privacyMode = settings.boolean(defaultPrivacyModeKey).value_or(false);
    m_choices.deepAnalysis = settings.boolean(defaultDeepAnalysisKey).value_or(false)
        || settings.text(u"aiReportDetailLevel"_s).value_or(u"standard"_s) == u"detailed"_s;
    m_choices.hideFinancials = settings.boolean(defaultHideFinancialsKey).value_or(false);
    applyPendingPreset();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::refreshSession()
{
    m_session = m_deps.session ? m_deps.session() : ReportSheetSession {};
    // A shown message may have been about the workspace that changed; one never shown stays away.
    if (m_validationError)
        validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::applyPendingPreset()
{
    const std::optional<NeloReportPreset> preset = m_deps.service->pendingPreset();
    if (!preset)
        return;
    const std::vector<Client *> allClients = clients();
    Client *client
        = preset->clientName ? ReportSheetRules::findClientByName(allClients, *preset->clientName) : nullptr;
    if (client) {
        // Picked together, so the project is not dropped as a change of client would drop it.
        if (m_choices.clientId != client->id())
            m_choices.projectId.reset();
        m_choices.clientId = client->id();
        if (preset->projectName) {
            if (Project *project
                = ReportSheetRules::findProjectByName(availableProjects(), *preset->projectName))
                m_choices.projectId = project->id();
        }
    } else if (preset->projectName) {
        if (Project *project = ReportSheetRules::findProjectByName(projects(), *preset->projectName)) {
            m_choices.projectId = project->id();
            if (const Client *owner = project->client())
                m_choices.clientId = owner->id();
        }
    }
    if (preset->startDate) {
        m_choices.datePreset = DateRangePreset::Custom;
        m_choices.customStart = *preset->startDate;
        m_choices.customEnd
            = preset->endDate ? *preset->endDate : std::max(m_choices.customEnd, *preset->startDate);
    }
    validateInputs();
    m_deps.service->setPendingPreset(std::nullopt);
}

void ReportGenerationSheetModel::validateInputs()
{
    m_validationError = ReportSheetRules::validationError(
        m_choices, m_session.workspaceId, dateRange(), now(), m_deps.zone);
}

void ReportGenerationSheetModel::updateCachedEntryCount()
{
    const auto span = ReportSheetRules::countedSpan(dateRange(), m_deps.zone);
    m_cachedEntryCount = ReportSheetRules::countEntries(m_deps.context->fetch<TimeEntry>(), span, m_session);
}

void ReportGenerationSheetModel::storeChanged(const ModelChange &change)
{
    if (change.touches<TimeEntry>())
        updateCachedEntryCount();
    if (change.touches<TimeEntry>() || change.touches<Client>() || change.touches<Project>())
        Q_EMIT changed();
}

std::pair<QDateTime, QDateTime> ReportGenerationSheetModel::dateRange() const
{
    return ReportSheetRules::dateRange(m_choices, *m_deps.settings, now(), m_deps.zone);
}

std::vector<Client *> ReportGenerationSheetModel::clients() const
{
    // The store keeps every workspace the person opened: only the current one's are offered.
    const std::optional<QUuid> workspace = m_session.workspaceId;
    return m_deps.context->fetch<Client>({[workspace](const Client &client) {
                                              return !client.isArchived()
                                                  && client.belongsToWorkspace(workspace);
                                          },
        {SortDescriptor<Client>::by(&Client::name)}, {}, 0});
}

std::vector<Project *> ReportGenerationSheetModel::projects() const
{
    const std::optional<QUuid> workspace = m_session.workspaceId;
    return m_deps.context->fetch<Project>({[workspace](const Project &project) {
                                               return !project.isArchived()
                                                   && project.belongsToWorkspace(workspace);
                                           },
        {SortDescriptor<Project>::by(&Project::name)}, {}, 0});
}

std::vector<Project *> ReportGenerationSheetModel::availableProjects() const
{
    return ReportSheetRules::availableProjects(projects(), m_choices.clientId);
}

Client *ReportGenerationSheetModel::selectedClient() const
{
    if (!m_choices.clientId)
        return nullptr;
    for (Client *client : clients()) {
        if (client->id() == *m_choices.clientId)
            return client;
    }
    return nullptr;
}

Project *ReportGenerationSheetModel::selectedProject() const
{
    if (!m_choices.projectId)
        return nullptr;
    for (Project *project : projects()) {
        if (project->id() == *m_choices.projectId)
            return project;
    }
    return nullptr;
}

void ReportGenerationSheetModel::selectReportType(const QString &raw)
{
    const std::optional<AIReportType> type = aiReportTypeFromRaw(raw);
    if (!type || *type == m_choices.reportType || (*type == AIReportType::Workspace && !teamAllowed()))
        return;
    m_choices.reportType = *type;
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::selectDatePreset(const QString &raw)
{
    const std::optional<DateRangePreset> preset = dateRangePresetFromRaw(raw);
    if (!preset || *preset == m_choices.datePreset)
        return;
    m_choices.datePreset = *preset;
    if (*preset == DateRangePreset::Custom) {
        validateInputs();
    } else {
        m_generationError.reset();
        m_validationError.reset();
    }
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::pickCustomStart(const QDateTime &day)
{
    if (!day.isValid())
        return;
    const QDateTime start = day.toTimeZone(m_deps.zone).date().startOfDay(m_deps.zone);
    if (start == m_choices.customStart)
        return;
    m_choices.customStart = start;
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::pickCustomEnd(const QDateTime &day)
{
    if (!day.isValid())
        return;
    const QDate startDay = m_choices.customStart.toTimeZone(m_deps.zone).date();
    const QDate endDay = std::max(day.toTimeZone(m_deps.zone).date(), startDay);
    const QDateTime end = endDay.startOfDay(m_deps.zone);
    if (end == m_choices.customEnd)
        return;
    m_choices.customEnd = end;
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::selectPresentationStyle(const QString &raw)
{
    const std::optional<AIReportPresentationStyle> style = aiReportPresentationStyleFromRaw(raw);
    if (!style || *style == m_choices.presentationStyle)
        return;
    m_choices.presentationStyle = *style;
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::setClient(const std::optional<QUuid> &clientId)
{
    if (clientId == m_choices.clientId)
        return;
    m_choices.clientId = clientId;
    m_choices.projectId.reset();
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::chooseClient(const QString &id)
{
    const std::optional<QUuid> clientId = reportSheetIdFromText(id);
    if (clientId == m_choices.clientId && m_choices.projectId) {
        // The same client again still starts its project choice afresh.
        m_choices.projectId.reset();
        validateInputs();
        Q_EMIT changed();
        return;
    }
    setClient(clientId);
}

void ReportGenerationSheetModel::chooseProject(const QString &id)
{
    const std::optional<QUuid> projectId = reportSheetIdFromText(id);
    if (projectId == m_choices.projectId)
        return;
    m_choices.projectId = projectId;
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::clearScope()
{
    if (!m_choices.clientId && !m_choices.projectId)
        return;
    m_choices.projectId.reset();
    if (m_choices.clientId) {
        setClient(std::nullopt);
        return;
    }
    validateInputs();
    updateCachedEntryCount();
    Q_EMIT changed();
}

void ReportGenerationSheetModel::setDeepAnalysis(bool on)
{
    if (on == m_choices.deepAnalysis)
        return;
    m_choices.deepAnalysis = on;
    Q_EMIT changed();
}

void ReportGenerationSheetModel::setPrivacyMode(bool on)
{
    if (on == m_choices.privacyMode)
        return;
    m_choices.privacyMode = on;
    Q_EMIT changed();
}

void ReportGenerationSheetModel::setHideFinancials(bool on)
{
    if (on == m_choices.hideFinancials)
        return;
    m_choices.hideFinancials = on;
    Q_EMIT changed();
}

void ReportGenerationSheetModel::generate()
{
    if (!m_session.workspaceId || m_session.workspaceId->isNull())
        return;
    const AIReportGenerationRequest request = ReportSheetRules::request(m_choices, *m_session.workspaceId,
        dateRange(), selectedClient(), selectedProject(), m_deps.zone, m_deps.locale);
    ReportGenerationRun::Dependencies run {m_deps.service, m_deps.context, m_deps.center, m_deps.clock,
        m_deps.settings->boolean(alwaysForceRefreshKey).value_or(false)};
    // The sheet closes first; the failure reaches it only while it still exists.
    Q_EMIT dismissed();
    ReportGenerationRun::start(run, request, [sheet = QPointer(this)](const AIReportError &error) {
        if (!sheet)
            return;
        sheet->m_generationError = error;
        Q_EMIT sheet->changed();
    });
}

void ReportGenerationSheetModel::cancel()
{
    Q_EMIT dismissed();
}
