#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"

#include "backend/ReleaseFlagService.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "timer/TimerEngine.h"
#include "tracking/views/bulkeditor/BulkTimeText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename T> std::vector<ModelRef<T>> refs(const std::vector<T *> &objects)
{
    return {objects.begin(), objects.end()};
}

template <typename T> std::vector<T *> live(const std::vector<ModelRef<T>> &refs)
{
    return BulkAssignmentCatalogue::live(refs);
}

} // namespace

bool BulkTimeEntryEditorModel::isAvailable(const ReleaseFlagService *flags)
{
    return !flags || flags->isEnabled(ReleaseFlagKey::BulkDayEditor);
}

BulkTimeEntryEditorModel::BulkTimeEntryEditorModel(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

BulkTimeEntryEditorModel::~BulkTimeEntryEditorModel() = default;

void BulkTimeEntryEditorModel::setDay(const QDateTime &day, const std::vector<TimeEntry *> &entries)
{
    m_day = day;
    m_entries = refs(entries);
    loadRows();
}

void BulkTimeEntryEditorModel::setEntries(const std::vector<TimeEntry *> &entries)
{
    m_entries = refs(entries);
    followStore();
}

void BulkTimeEntryEditorModel::followStore()
{
    // Each field the person left alone takes what the store holds now (a stop made elsewhere, a
    // note typed in the timer card); a field they changed keeps their value against the new baseline.
    QHash<QUuid, const TimeEntry *> byId;
    for (const TimeEntry *entry : live(m_entries))
        byId.insert(entry->id(), entry);
    const QDateTime now = m_services.engine->now();
    bool changed = false;
    for (BulkTimeEntryDraft &draft : m_rows) {
        const TimeEntry *entry = draft.entryId ? byId.value(*draft.entryId) : nullptr;
        const auto baseline = m_baselineByRow.find(draft.id);
        if (!entry || baseline == m_baselineByRow.end())
            continue;
        BulkTimeEntryDraft stored = BulkTimeEntryDraft::fromEntry(*entry, now);
        stored.id = draft.id;
        stored.isDeleted = baseline->isDeleted;
        const BulkTimeEntryRowSnapshot fresh(stored);
        if (fresh == *baseline)
            continue;
        const BulkTimeEntryRowSnapshot mine(draft);
        if (mine.taskId == baseline->taskId)
            draft.taskId = stored.taskId;
        if (mine.start == baseline->start)
            draft.start = stored.start;
        if (mine.note == baseline->note)
            draft.note = stored.note;
        if (mine.billingStatus == baseline->billingStatus)
            draft.billingStatus = stored.billingStatus;
        if (stored.isRunning != draft.isRunning || mine.end == baseline->end)
            draft.end = stored.end;
        draft.isRunning = stored.isRunning;
        for (BulkTimeEntryRowSnapshot &snapshot : m_baselineSnapshots) {
            if (snapshot.entryId == draft.entryId)
                snapshot = fresh;
        }
        *baseline = fresh;
        changed = true;
    }
    if (changed)
        changeRows();
}

void BulkTimeEntryEditorModel::loadRows()
{
    const QDateTime now = m_services.engine->now();
    m_rows.clear();
    for (TimeEntry *entry : live(m_entries))
        m_rows.push_back(BulkTimeEntryDraft::fromEntry(*entry, now));
    resetBaseline();
    setSaveState(std::nullopt, false);
    changeRows();
}

void BulkTimeEntryEditorModel::setCatalogueSources(const std::vector<TaskItem *> &tasks,
    const std::vector<Client *> &clients, const std::vector<Project *> &projects)
{
    m_taskSources = refs(tasks);
    m_clientSources = refs(clients);
    m_projectSources = refs(projects);
    refreshAvailableCaches();
}

void BulkTimeEntryEditorModel::refreshAvailableCaches()
{
    const SheetSession session = m_services.session ? m_services.session() : SheetSession {};
    m_catalogue = BulkAssignmentCatalogue::build(live(m_taskSources), live(m_clientSources),
        live(m_projectSources), session.workspaceId, session.userId);
    Q_EMIT catalogueChanged();
}

// Rows

std::vector<BulkTimeEntryDraft> BulkTimeEntryEditorModel::visibleRows() const
{
    std::vector<BulkTimeEntryDraft> visible;
    std::copy_if(m_rows.begin(), m_rows.end(), std::back_inserter(visible),
        [](const BulkTimeEntryDraft &draft) { return !draft.isDeleted; });
    return visible;
}

double BulkTimeEntryEditorModel::totalSeconds() const
{
    const QDateTime now = m_services.engine->now();
    double total = 0;
    for (const BulkTimeEntryDraft &draft : m_rows) {
        if (!draft.isDeleted)
            total += std::max(0.0, double(draft.start.msecsTo(draft.isRunning ? now : draft.end)) / 1000.0);
    }
    return total;
}

QString BulkTimeEntryEditorModel::totalText() const
{
    return BulkTimeText::totalText(totalSeconds());
}

bool BulkTimeEntryEditorModel::hasUnsavedChanges() const
{
    if (m_rows.size() != m_baselineSnapshots.size())
        return true;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!(BulkTimeEntryRowSnapshot(m_rows[i]) == m_baselineSnapshots[i]))
            return true;
    }
    return false;
}

void BulkTimeEntryEditorModel::addRow()
{
    const QDate date = localDay(m_day);
    const QTimeZone &zone = m_services.timeZone;
    const QDateTime dayStart = date.startOfDay(zone);
    QDateTime nineOClock(date, QTime(9, 0), zone);
    if (!nineOClock.isValid())
        nineOClock = dayStart;
    QDateTime lastMinute(date, QTime(23, 59), zone);
    if (!lastMinute.isValid())
        lastMinute = dayStart.addSecs(86340);

    std::optional<QDateTime> latestEnd;
    for (const BulkTimeEntryDraft &draft : m_rows) {
        if (!draft.isDeleted && (!latestEnd || draft.end > *latestEnd))
            latestEnd = draft.end;
    }
    const QDateTime preferredStart = latestEnd && localDay(*latestEnd) == date ? *latestEnd : nineOClock;
    const QDateTime latestStart = std::max(lastMinute.addSecs(-60), dayStart);

    BulkTimeEntryDraft draft;
    draft.start = std::min(preferredStart, latestStart).toUTC();
    draft.end = std::min(draft.start.addSecs(3600), lastMinute.toUTC());
    if (draft.start.addSecs(60) >= draft.end)
        draft.end = draft.start.addSecs(60);
    if (TaskItem *first = m_catalogue.firstTask())
        draft.taskId = first->id();
    m_rows.push_back(draft);
    changeRows();
}

void BulkTimeEntryEditorModel::duplicateRow(const QUuid &rowId)
{
    const auto source = std::find_if(m_rows.begin(), m_rows.end(),
        [&rowId](const BulkTimeEntryDraft &draft) { return draft.id == rowId; });
    if (source == m_rows.end())
        return;
    const BulkTimeEntryDraft copy = source->duplicated();
    m_rows.insert(source + 1, copy);
    changeRows();
}

void BulkTimeEntryEditorModel::deleteRow(const QUuid &rowId)
{
    BulkTimeEntryDraft *draft = row(rowId);
    if (!draft || draft->isDeleted || draft->isRunning)
        return;
    if (draft->entryId)
        m_deletedEntryIds.insert(*draft->entryId);
    draft->isDeleted = true;
    changeRows();
}

void BulkTimeEntryEditorModel::setTask(const QUuid &rowId, const std::optional<QUuid> &taskId)
{
    if (BulkTimeEntryDraft *draft = row(rowId); draft && draft->taskId != taskId) {
        draft->taskId = taskId;
        changeRows();
    }
}

void BulkTimeEntryEditorModel::setNote(const QUuid &rowId, const QString &note)
{
    if (BulkTimeEntryDraft *draft = row(rowId); draft && draft->note != note) {
        draft->note = note;
        changeRows();
    }
}

void BulkTimeEntryEditorModel::setBillingStatus(const QUuid &rowId, BillingStatus status)
{
    if (BulkTimeEntryDraft *draft = row(rowId); draft && draft->billingStatus != status) {
        draft->billingStatus = status;
        changeRows();
    }
}

QString BulkTimeEntryEditorModel::commitTime(const QUuid &rowId, TimeField field, const QString &text)
{
    BulkTimeEntryDraft *draft = row(rowId);
    if (!draft)
        return {};
    QDateTime &time = field == TimeField::Start ? draft->start : draft->end;
    const QString shown = timeText(time);
    if (text.trimmed() == shown)
        return shown;
    if (const std::optional<QDateTime> typed
        = BulkTimeText::parsedDate(text, localDay(m_day), m_services.timeZone)) {
        time = *typed;
        changeRows();
    }
    return timeText(time);
}

QString BulkTimeEntryEditorModel::timeText(const QDateTime &at) const
{
    return BulkTimeText::timeText(at, m_services.timeZone);
}

QDateTime BulkTimeEntryEditorModel::now() const
{
    return m_services.engine->now();
}

const BulkTimeEntryDraft *BulkTimeEntryEditorModel::draft(const QUuid &rowId) const
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
        [&rowId](const BulkTimeEntryDraft &draft) { return draft.id == rowId; });
    return it == m_rows.end() ? nullptr : &*it;
}

const TaskItem *BulkTimeEntryEditorModel::rowTask(const BulkTimeEntryDraft &draft) const
{
    if (!draft.taskId)
        return nullptr;
    if (const TaskItem *offered = m_catalogue.task(*draft.taskId))
        return offered;
    if (!draft.entryId)
        return nullptr;
    for (const TimeEntry *entry : live(m_entries)) {
        if (entry->id() == *draft.entryId) {
            const TaskItem *own = entry->task();
            return own && own->id() == *draft.taskId ? own : nullptr;
        }
    }
    return nullptr;
}

// Helpers

BulkTimeEntryDraft *BulkTimeEntryEditorModel::row(const QUuid &rowId)
{
    for (BulkTimeEntryDraft &draft : m_rows) {
        if (draft.id == rowId)
            return &draft;
    }
    return nullptr;
}

bool BulkTimeEntryEditorModel::isChanged(const BulkTimeEntryDraft &draft) const
{
    if (!draft.entryId)
        return true;
    const auto baseline = m_baselineByRow.constFind(draft.id);
    return baseline == m_baselineByRow.cend() || !(*baseline == BulkTimeEntryRowSnapshot(draft));
}

QDate BulkTimeEntryEditorModel::localDay(const QDateTime &at) const
{
    return at.toTimeZone(m_services.timeZone).date();
}

void BulkTimeEntryEditorModel::resetBaseline()
{
    m_baselineSnapshots.clear();
    m_baselineByRow.clear();
    for (const BulkTimeEntryDraft &draft : m_rows) {
        m_baselineSnapshots.emplace_back(draft);
        m_baselineByRow.insert(draft.id, BulkTimeEntryRowSnapshot(draft));
    }
    m_deletedEntryIds.clear();
}

void BulkTimeEntryEditorModel::setSaveState(std::optional<QString> message, bool didSave)
{
    m_validationMessage = std::move(message);
    m_didSave = didSave;
    Q_EMIT saveStateChanged();
}

void BulkTimeEntryEditorModel::changeRows()
{
    Q_EMIT rowsChanged();
}
