#include "tracking/views/ledger/rows/RunningEntryTaskAssociationsModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/links/WebLink.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

RunningEntryTaskAssociationsModel::RunningEntryTaskAssociationsModel(
    TimeEntry *entry, TaskAssociationServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (m_services.context)
        connect(
            m_services.context, &ModelContext::changed, this, &RunningEntryTaskAssociationsModel::changed);
    setEntry(entry);
}

void RunningEntryTaskAssociationsModel::setEntry(TimeEntry *entry)
{
    const QUuid id = entry ? entry->id() : QUuid();
    m_entry = ModelRef<TimeEntry>(entry);
    if (id == m_entryId && !m_entryId.isNull())
        return;
    m_entryId = id;
    startLoad(false);
}

void RunningEntryTaskAssociationsModel::startLoad(bool forceRefresh)
{
    BackgroundTask::start(this,
        [forceRefresh](QPointer<RunningEntryTaskAssociationsModel> self, CancellationToken) -> QCoro::Task<> {
            co_await self->loadSuggestions(forceRefresh);
        });
}

RunningEntryTaskAssociationsModel::Gate RunningEntryTaskAssociationsModel::gate() const
{
    const TimeEntry *entry = m_entry.get();
    if (!entry || !entry->isRunning())
        return Gate::NotRunning;
    if (m_services.releaseFlags) {
        const QHash<QString, bool> &flags = m_services.releaseFlags->flags();
        if (const auto flag = flags.constFind(u"external_task_picker"_s); flag != flags.constEnd() && !*flag)
            return Gate::FlagOff;
    }
    return projectBackendId() ? Gate::Running : Gate::NeedsSync;
}

std::optional<QUuid> RunningEntryTaskAssociationsModel::projectBackendId() const
{
    const TimeEntry *entry = m_entry.get();
    const Project *project = entry && entry->task() ? entry->task()->project() : nullptr;
    return project ? project->supabaseId() : std::nullopt;
}

std::pair<std::optional<QUuid>, std::optional<QUuid>> RunningEntryTaskAssociationsModel::scope() const
{
    if (!m_services.auth)
        return {};
    return {m_services.auth->authState().userId(), m_services.auth->workspaceId()};
}

std::vector<RunningEntryExternalSuggestion>
RunningEntryTaskAssociationsModel::displayedLinkedSuggestions() const
{
    const TimeEntry *entry = m_entry.get();
    return RunningEntryAssociations::displayedLinkedSuggestions(
        m_linkedSuggestions, entry ? RunningEntryAssociations::currentTaskAssociation(*entry) : std::nullopt);
}

QCoro::Task<> RunningEntryTaskAssociationsModel::loadSuggestions(bool forceRefresh)
{
    if (gate() != Gate::Running || !m_services.workManagement) {
        m_suggestions.clear();
        Q_EMIT changed();
        co_return;
    }
    const QUuid entryId = m_entryId;
    const QUuid projectId = *projectBackendId();
    const auto startedScope = scope();
    QPointer<RunningEntryTaskAssociationsModel> self(this);
    ++m_loadsRunning;
    m_errorMessage.reset();
    Q_EMIT changed();

    std::optional<QList<WorkManagementAssociationSuggestion>> returned;
    std::optional<QString> failure;
    try {
        returned = co_await m_services.workManagement->loadAssociationSuggestions(projectId, forceRefresh);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    --m_loadsRunning;
    // Asked for another entry, project or scope than the pane shows now: the answer is stale.
    const bool stale = m_entryId != entryId || gate() != Gate::Running || projectBackendId() != projectId
        || scope() != startedScope;
    if (!stale) {
        if (returned) {
            m_suggestions
                = RunningEntryAssociations::filteredSuggestions(*returned, displayedLinkedSuggestions());
        } else {
            m_suggestions.clear();
            m_errorMessage = failure;
            if (m_services.workManagement)
                m_services.workManagement->clearLastError();
        }
    }
    Q_EMIT changed();
}

QCoro::Task<> RunningEntryTaskAssociationsModel::attachSuggestion(RunningEntryExternalSuggestion suggestion)
{
    const std::optional<QUuid> projectId = projectBackendId();
    if (!projectId || m_attachingSuggestionID)
        co_return;
    QPointer<RunningEntryTaskAssociationsModel> self(this);
    m_attachingSuggestionID = suggestion.id();
    m_errorMessage.reset();
    Q_EMIT changed();

    const RunningEntryTaskAttach::Outcome outcome
        = co_await RunningEntryTaskAttach::run(m_services, m_entry, suggestion, *projectId);
    if (!self)
        co_return;
    m_attachingSuggestionID.reset();
    switch (outcome.kind) {
    case RunningEntryTaskAttach::Outcome::Kind::Attached:
        m_linkedSuggestions.insert(m_linkedSuggestions.begin(), suggestion);
        std::erase_if(
            m_suggestions, [&suggestion](const auto &item) { return item.id() == suggestion.id(); });
        break;
    case RunningEntryTaskAttach::Outcome::Kind::Failed:
        m_errorMessage = outcome.error;
        if (m_services.workManagement)
            m_services.workManagement->clearLastError();
        break;
    case RunningEntryTaskAttach::Outcome::Kind::Dropped:
        break;
    }
    Q_EMIT changed();
}

void RunningEntryTaskAssociationsModel::refresh()
{
    if (!isLoading())
        startLoad(true);
}

std::optional<RunningEntryExternalSuggestion> RunningEntryTaskAssociationsModel::find(
    const QString &suggestionId) const
{
    for (const auto &item : m_suggestions) {
        if (item.id() == suggestionId)
            return item;
    }
    for (const auto &item : displayedLinkedSuggestions()) {
        if (item.id() == suggestionId)
            return item;
    }
    return std::nullopt;
}

void RunningEntryTaskAssociationsModel::attach(const QString &suggestionId)
{
    if (m_attachingSuggestionID)
        return;
    for (const auto &item : m_suggestions) {
        if (item.id() == suggestionId) {
            BackgroundTask::start(this,
                [item](QPointer<RunningEntryTaskAssociationsModel> self, CancellationToken) -> QCoro::Task<> {
                    co_await self->attachSuggestion(item);
                });
            return;
        }
    }
}

void RunningEntryTaskAssociationsModel::open(const QString &suggestionId)
{
    if (const std::optional<RunningEntryExternalSuggestion> item = find(suggestionId)) {
        if (const std::optional<QUrl> url = item->openableUrl()) {
            if (m_services.openUrl)
                m_services.openUrl(*url);
            else
                WebLink::open(*url);
        }
    }
}

QString RunningEntryTaskAssociationsModel::content() const
{
    switch (gate()) {
    case Gate::NotRunning:
        return u"notRunning"_s;
    case Gate::FlagOff:
        return u"flagOff"_s;
    case Gate::NeedsSync:
        return u"needsSync"_s;
    case Gate::Running:
        break;
    }
    const bool anyLinked = !displayedLinkedSuggestions().empty();
    if (m_errorMessage && !anyLinked)
        return u"error"_s;
    if (!m_suggestions.empty() || anyLinked || isLoading())
        return u"lists"_s;
    return u"empty"_s;
}

QString RunningEntryTaskAssociationsModel::noticeIcon() const
{
    const QString state = content();
    if (state == u"notRunning"_s)
        return u"timer"_s;
    if (state == u"flagOff"_s)
        return u"link-break"_s;
    if (state == u"needsSync"_s)
        return u"arrow-clockwise"_s;
    if (state == u"empty"_s)
        return u"tray"_s;
    return u"warning"_s;
}

QString RunningEntryTaskAssociationsModel::noticeText() const
{
    const QString state = content();
    if (state == u"notRunning"_s)
        return tr("Task associations can only be changed while the timer is running.");
    if (state == u"flagOff"_s)
        return tr("External task suggestions are temporarily unavailable for this workspace.");
    if (state == u"needsSync"_s)
        return tr("Sync this project before attaching external tasks.");
    if (state == u"empty"_s)
        return tr("No open assigned Asana or Linear tasks found for the linked project.");
    return errorMessageText();
}

QVariantMap RunningEntryTaskAssociationsModel::rowOf(
    const RunningEntryExternalSuggestion &item, bool linked) const
{
    return {
        {u"suggestionId"_s, item.id()},
        {u"providerName"_s, item.providerDisplayName()},
        {u"displayTitle"_s, item.displayTitle()},
        {u"subtitle"_s, item.subtitle()},
        {u"canOpen"_s, item.openableUrl().has_value()},
        {u"openHelp"_s, tr("Open in %1").arg(item.providerDisplayName())},
        {u"linked"_s, linked},
        {u"attaching"_s, m_attachingSuggestionID == item.id()},
    };
}

QVariantList RunningEntryTaskAssociationsModel::linkedRows() const
{
    QVariantList rows;
    for (const auto &item : displayedLinkedSuggestions())
        rows.append(rowOf(item, true));
    return rows;
}

QVariantList RunningEntryTaskAssociationsModel::suggestionRows() const
{
    QVariantList rows;
    for (size_t i = 0; i < m_suggestions.size() && i < size_t(RunningEntryAssociations::shownSuggestionLimit);
         ++i)
        rows.append(rowOf(m_suggestions[i], false));
    return rows;
}
