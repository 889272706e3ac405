#include "tracking/views/palette/CommandPaletteModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "calendar/CalendarService.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LiveTicker.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SettledChanges.h"
#include "timer/TimerEngine.h"
#include "tracking/views/palette/CommandPaletteActivator.h"
#include "tracking/views/palette/CommandPaletteLists.h"
#include "workmanagement/WorkManagementService.h"

using namespace Qt::StringLiterals;

namespace {

const QString externalTaskPickerFlag = u"external_task_picker"_s;

} // namespace

CommandPaletteModel::CommandPaletteModel(const CommandPaletteServices &services,
    CommandPaletteBindings *bindings, const QList<SidebarItem> &visibleItems, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_bindings(bindings)
    , m_visibleItems(visibleItems)
    , m_list(new CommandPaletteEntryListModel(this))
    , m_activator(new CommandPaletteActivator(this))
    , m_ticker(new LiveTicker(this))
{
    Q_ASSERT(services.context && services.auth && services.timer && services.releaseFlags
        && services.workManagement && services.calendar && services.center && services.settings
        && services.clock);
    connect(m_ticker, &LiveTicker::tick, this, &CommandPaletteModel::tick);
    connectServices();
    rebuild();
}

CommandPaletteModel::~CommandPaletteModel()
{
    cancelTasks();
}

void CommandPaletteModel::connectServices()
{
    const auto refresh = [this] { followChange(); };
    connect(m_services.timer, &TimerEngine::currentEntryChanged, this, refresh);
    connect(new SettledChanges(*m_services.context, this), &SettledChanges::changed, this,
        [this](const ModelChange &change) {
            // The rows list tasks, projects and the running entry: the rest of a launch's read
            // brings none and changes none.
            if (change.origin != ModelChange::Origin::Load)
                followChange();
        });
    connect(m_services.calendar, &CalendarService::eventsChanged, this, refresh);
    connect(m_services.calendar, &CalendarService::authorizationStatusChanged, this, refresh);
    connect(m_services.calendar, &CalendarService::optimisticAccessGrantChanged, this, refresh);
    connect(
        m_services.auth, &AuthController::authStateChanged, this, &CommandPaletteModel::rebuildForNewScope);
    connect(
        m_services.auth, &AuthController::workspaceIdChanged, this, &CommandPaletteModel::rebuildForNewScope);
    WorkManagementService *work = m_services.workManagement;
    connect(work, &WorkManagementService::projectLinksChanged, this, refresh);
    connect(work, &WorkManagementService::loadingChanged, this, &CommandPaletteModel::listChanged);
    connect(work, &WorkManagementService::issuesChanged, this, [this, work] {
        rebuild();
        // The empty-state text depends on the issues even when the list stays the same.
        Q_EMIT listChanged();
        const qsizetype linear = work->linearIssues().size();
        const qsizetype asana = work->asanaIssues().size();
        if (linear == m_linearCount && asana == m_asanaCount)
            return;
        m_linearCount = linear;
        m_asanaCount = asana;
        if (m_drillDown == CommandPaletteDrillDown::ExternalWork)
            ensureSelection();
    });
    connect(m_services.releaseFlags, &ReleaseFlagService::flagsChanged, this, [this] {
        rebuild();
        Q_EMIT selectionChanged();
    });
}

// MARK: - State

bool CommandPaletteModel::flagOn(const QString &key) const
{
    return m_services.releaseFlags->flags().value(key, true);
}

std::optional<QUuid> CommandPaletteModel::workspaceId() const
{
    return m_services.auth->workspaceId();
}

std::optional<QUuid> CommandPaletteModel::userId() const
{
    return m_services.auth->isSignedIn() ? m_services.auth->authState().userId() : std::nullopt;
}

QList<CommandPaletteExternalWorkItem> CommandPaletteModel::allExternalWorkItems() const
{
    const WorkManagementService *work = m_services.workManagement;
    QList<CommandPaletteExternalWorkItem> items;
    items.reserve(work->linearIssues().size() + work->asanaIssues().size());
    for (const WorkManagementExternalIssue &issue : work->linearIssues())
        items.append({WorkManagementProvider::Linear, issue});
    for (const WorkManagementExternalIssue &issue : work->asanaIssues())
        items.append({WorkManagementProvider::Asana, issue});
    return items;
}

CommandPaletteProjectLinks CommandPaletteModel::projectLinks() const
{
    return {m_services.workManagement->linearProjectLinks(), m_services.workManagement->asanaProjectLinks()};
}

Project *CommandPaletteModel::localProject(const QUuid &supabaseId) const
{
    FetchDescriptor<Project> descriptor;
    descriptor.predicate = [&](const Project &project) { return project.supabaseId() == supabaseId; };
    descriptor.limit = 1;
    const std::vector<Project *> found = m_services.context->fetch(descriptor);
    return found.empty() ? nullptr : found.front();
}

void CommandPaletteModel::setPresented(bool presented)
{
    if (m_presented == presented)
        return;
    if (presented && m_rowsOutOfDate)
        rebuild();
    m_presented = presented;
    resetPaletteState();
    if (presented) {
        refreshCalendarIfEnabled();
        startExternalWorkPreload(false);
    }
    Q_EMIT presentedChanged();
}

void CommandPaletteModel::setVisibleItems(const QList<SidebarItem> &items)
{
    if (m_visibleItems == items)
        return;
    m_visibleItems = items;
    rebuild();
}

void CommandPaletteModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    rebuild();
    ensureSelection();
    if (!m_drillDown)
        startSearch(text);
}

void CommandPaletteModel::clearSearchText()
{
    setSelectedEntryId(std::nullopt);
    setSearchText(QString());
}

void CommandPaletteModel::setSelectedEntryId(const std::optional<QString> &id)
{
    if (m_selectedEntryId == id)
        return;
    m_selectedEntryId = id;
    m_list->setSelectedId(id.value_or(QString()));
    Q_EMIT selectionChanged();
}

void CommandPaletteModel::setSearchFieldFocused(bool focused)
{
    if (m_searchFieldFocused == focused)
        return;
    m_searchFieldFocused = focused;
    Q_EMIT searchFieldFocusedChanged();
}

void CommandPaletteModel::setDrillDown(std::optional<CommandPaletteDrillDown> mode)
{
    if (m_drillDown == mode)
        return;
    m_drillDown = mode;
    rebuild();
    Q_EMIT screenChanged();
    ensureSelection();
}

void CommandPaletteModel::emptyResults()
{
    m_results.clear();
}

// MARK: - Lists

CommandPaletteListInputs CommandPaletteModel::listInputs() const
{
    CommandPaletteListInputs in;
    in.searchText = m_searchText;
    in.drillDown = m_drillDown;
    in.actionContext = m_actionContext;
    in.visibleItems = m_visibleItems;
    in.results = &m_results;
    if (!m_drillDown && m_searchText.isEmpty()) {
        const auto [task, startedAt] = CommandPaletteLists::runningTask(*m_services.timer);
        in.runningTask = task;
        in.runningStartedAt = startedAt;
        in.recentTasks = CommandPaletteLists::recentTasks(*m_services.context, workspaceId(), userId(),
            task ? std::optional<QUuid>(task->id()) : std::nullopt);
        const bool calendarOn = m_services.settings->boolean(calendarEventsEnabledKey).value_or(true);
        in.upcomingEvents = CommandPaletteLists::upcomingCalendarEvents(
            calendarOn, *m_services.calendar, m_services.clock->now());
    }
    if (m_drillDown)
        in.allExternalWork = allExternalWorkItems();
    in.links = projectLinks();
    in.localProject = [this](const QUuid &id) { return localProject(id); };
    return in;
}

void CommandPaletteModel::rebuildForNewScope()
{
    if (m_presented) {
        rebuild();
        return;
    }
    // Closed, the rows of the scope left behind go now and the new scope's are built when it opens:
    // a launch hands over the user and the workspace in one turn with the main window's screens.
    m_entries.clear();
    m_list->setRows({}, QString(), QString());
    m_rowsOutOfDate = true;
}

void CommandPaletteModel::followChange()
{
    // Nothing shows a closed palette's rows and opening builds them: a pull's save or a timer's
    // start would otherwise read every task for a list nobody sees.
    if (!m_presented) {
        m_rowsOutOfDate = true;
        return;
    }
    rebuild();
}

void CommandPaletteModel::rebuild()
{
    m_rowsOutOfDate = false;
    m_entries = CommandPaletteLists::entries(listInputs());
    CommandPaletteRowTexts::Context context;
    context.now = m_services.clock->now();
    context.links = projectLinks();
    QList<CommandPaletteRow> rows;
    rows.reserve(m_entries.size());
    for (const CommandPaletteEntry &entry : std::as_const(m_entries))
        rows.append(CommandPaletteRowTexts::row(entry, context));
    QString defaultId;
    if (m_searchText.isEmpty() && !m_drillDown) {
        for (const CommandPaletteEntry &entry : std::as_const(m_entries)) {
            if (entry.isSelectable()) {
                if (entry.kind != CommandPaletteEntry::Kind::AiChat)
                    defaultId = entry.id;
                break;
            }
        }
    }
    m_list->setNow(context.now);
    m_list->setRows(rows, m_selectedEntryId.value_or(QString()), defaultId);
    const QString signature = entriesSignature();
    if (signature != m_signature) {
        m_signature = signature;
        Q_EMIT listChanged();
        ensureSelection();
        Q_EMIT selectionChanged();
    }
}

void CommandPaletteModel::tick()
{
    if (!m_drillDown && m_searchText.isEmpty())
        rebuild();
    else
        m_list->setNow(m_services.clock->now());
}

CommandPaletteEntries CommandPaletteModel::selectableEntries() const
{
    CommandPaletteEntries selectable;
    for (const CommandPaletteEntry &entry : m_entries) {
        if (entry.isSelectable())
            selectable.append(entry);
    }
    return selectable;
}

std::optional<qsizetype> CommandPaletteModel::selectedIndex() const
{
    if (!m_selectedEntryId)
        return std::nullopt;
    const CommandPaletteEntries selectable = selectableEntries();
    for (qsizetype i = 0; i < selectable.size(); ++i) {
        if (selectable.at(i).id == *m_selectedEntryId)
            return i;
    }
    return std::nullopt;
}

std::optional<CommandPaletteEntry> CommandPaletteModel::selectedEntry() const
{
    const std::optional<qsizetype> index = selectedIndex();
    if (!index)
        return std::nullopt;
    return selectableEntries().at(*index);
}

int CommandPaletteModel::selectedRow() const
{
    return m_list->rowOf(m_selectedEntryId.value_or(QString()));
}

QString CommandPaletteModel::entriesSignature() const
{
    QStringList ids;
    ids.reserve(m_entries.size());
    for (const CommandPaletteEntry &entry : m_entries)
        ids.append(entry.id);
    return ids.join(u'|');
}

std::optional<QString> CommandPaletteModel::tabActionTitle() const
{
    if (m_drillDown)
        return std::nullopt;
    const std::optional<CommandPaletteEntry> entry = selectedEntry();
    if (!entry)
        return std::nullopt;
    if (entry->isTaskKind() || entry->kind == CommandPaletteEntry::Kind::ExternalWork)
        return u"Actions"_s;
    if (entry->kind == CommandPaletteEntry::Kind::Navigation
        && entry->navigationItem == SidebarItem::ExternalWork && flagOn(externalTaskPickerFlag))
        return u"Browse"_s;
    return std::nullopt;
}

QString CommandPaletteModel::searchPlaceholder() const
{
    if (m_drillDown == CommandPaletteDrillDown::ExternalWork)
        return u"Search external work…"_s;
    if (m_drillDown == CommandPaletteDrillDown::Actions)
        return u"Choose an action…"_s;
    return u"Type a command or search…"_s;
}

bool CommandPaletteModel::hasSelectableEntries() const
{
    return std::any_of(
        m_entries.cbegin(), m_entries.cend(), [](const auto &entry) { return entry.isSelectable(); });
}

QString CommandPaletteModel::emptyStateMessage() const
{
    if (m_drillDown == CommandPaletteDrillDown::Actions)
        return u"No actions available"_s;
    if (m_drillDown == CommandPaletteDrillDown::ExternalWork) {
        if (m_activator->isLoadingIssues())
            return u"Loading external work…"_s;
        if (allExternalWorkItems().isEmpty())
            return u"No external work items yet. Connect Linear or Asana in Settings."_s;
        return u"No matching external work"_s;
    }
    return {};
}

QString CommandPaletteModel::escapeHint() const
{
    return m_drillDown ? u"Back"_s : u"Close"_s;
}

// MARK: - Selection and keys

void CommandPaletteModel::ensureSelection()
{
    const CommandPaletteEntries selectable = selectableEntries();
    if (selectable.isEmpty()) {
        setSelectedEntryId(std::nullopt);
        return;
    }
    if (selectedIndex())
        return;
    setSelectedEntryId(selectable.first().id);
}

void CommandPaletteModel::moveSelection(int delta)
{
    const CommandPaletteEntries selectable = selectableEntries();
    const qsizetype n = selectable.size();
    if (n == 0) {
        setSelectedEntryId(std::nullopt);
        return;
    }
    qsizetype i = selectedIndex().value_or(delta < 1 ? n : -1);
    const qsizetype next = ((i + delta) % n + n) % n;
    setSelectedEntryId(selectable.at(next).id);
}

void CommandPaletteModel::activateSelectedEntry()
{
    if (const std::optional<CommandPaletteEntry> entry = selectedEntry())
        activateEntry(*entry);
}

void CommandPaletteModel::activateRow(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const CommandPaletteEntry entry = m_entries.at(row);
    activateEntry(entry);
}

void CommandPaletteModel::activateEntry(const CommandPaletteEntry &entry)
{
    m_activator->activate(entry);
}

void CommandPaletteModel::handleTab()
{
    if (m_drillDown)
        return;
    const std::optional<CommandPaletteEntry> entry = selectedEntry();
    if (!entry)
        return;
    using Kind = CommandPaletteEntry::Kind;
    switch (entry->kind) {
    case Kind::Navigation:
        if (entry->navigationItem == SidebarItem::ExternalWork && flagOn(externalTaskPickerFlag))
            beginExternalWorkSearch(QString());
        break;
    case Kind::RunningTask:
        if (entry->task)
            openActions({CommandPaletteActionContext::Kind::RunningTask, entry->task, std::nullopt});
        break;
    case Kind::RecentTask:
    case Kind::Task:
        if (entry->task)
            openActions({CommandPaletteActionContext::Kind::Task, entry->task, std::nullopt});
        break;
    case Kind::ExternalWork:
        openActions({CommandPaletteActionContext::Kind::ExternalWork, {}, entry->externalWork});
        break;
    default:
        break;
    }
}

void CommandPaletteModel::handleEscape()
{
    if (!m_drillDown) {
        setPresented(false);
        return;
    }
    m_actionContext.reset();
    m_searchText.clear();
    emptyResults();
    setSelectedEntryId(std::nullopt);
    Q_EMIT searchTextChanged();
    setDrillDown(std::nullopt);
}

// MARK: - Screens

void CommandPaletteModel::beginExternalWorkSearch(const QString &query)
{
    m_searchText = query;
    emptyResults();
    m_actionContext.reset();
    setSelectedEntryId(std::nullopt);
    Q_EMIT searchTextChanged();
    setDrillDown(CommandPaletteDrillDown::ExternalWork);
    rebuild();
    ensureSelection();
    startExternalWorkPreload(true);
}

void CommandPaletteModel::openActions(const CommandPaletteActionContext &context)
{
    m_actionContext = context;
    m_searchText.clear();
    emptyResults();
    setSelectedEntryId(std::nullopt);
    Q_EMIT searchTextChanged();
    const bool wasActions = m_drillDown == CommandPaletteDrillDown::Actions;
    setDrillDown(CommandPaletteDrillDown::Actions);
    if (wasActions) {
        rebuild();
        ensureSelection();
    }
}

void CommandPaletteModel::resetPaletteState()
{
    cancelTasks();
    m_searchText.clear();
    m_selectedEntryId.reset();
    m_list->setSelectedId(QString());
    m_drillDown.reset();
    m_actionContext.reset();
    emptyResults();
    setSearchFieldFocused(true);
    Q_EMIT searchTextChanged();
    Q_EMIT screenChanged();
    Q_EMIT selectionChanged();
    rebuild();
}

void CommandPaletteModel::refreshCalendarIfEnabled()
{
    if (!m_services.settings->boolean(calendarEventsEnabledKey).value_or(true))
        return;
    CalendarService *calendar = m_services.calendar;
    calendar->refreshAuthorizationStatus();
    if (calendar->authorizationStatus() == CalendarAuthorizationStatus::FullAccess
        || calendar->optimisticAccessGrant()) {
        calendar->reloadCalendars();
        calendar->reloadTodayEvents();
    } else {
        calendar->setEvents({});
        calendar->setCalendars({});
    }
}

void CommandPaletteModel::appear()
{
    setSearchFieldFocused(true);
    refreshCalendarIfEnabled();
    startExternalWorkPreload(false);
    m_ticker->setActive(true);
    rebuild();
    ensureSelection();
}

void CommandPaletteModel::disappear()
{
    cancelTasks();
    m_ticker->setActive(false);
}
