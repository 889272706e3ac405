#include "tracking/views/ledger/LedgerRowsModel.h"

#include "activity/ActivitySessionSource.h"
#include "calendar/CalendarMatcher.h"
#include "calendar/CalendarStartPrompt.h"
#include "entryrows/ActivityTimelineSummary.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/DayCardRules.h"
#include "tracking/views/ledger/TrackingLedgerModel.h"
#include "tracking/views/ledger/rows/RunningEntryTaskAssociationsModel.h"

#include <QLocale>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds retiredRowLifetime {1000};

QString projectPath(const Project &project)
{
    if (const Client *client = project.client())
        return client->name() + u" / "_s + project.name();
    return project.name();
}

} // namespace

LedgerRowsModel::LedgerRowsModel(TrackingLedgerModel &ledger, ActivitySessionSource *activity,
    std::optional<TaskAssociationServices> associations, QObject *parent)
    : QAbstractListModel(parent)
    , m_ledger(ledger)
    , m_activity(activity)
    , m_associations(std::move(associations))
{
    connect(&m_ledger, &TrackingLedgerModel::snapshotChanged, this, &LedgerRowsModel::rebuild);
    connect(&m_ledger, &TrackingLedgerModel::expandedEntryIdsChanged, this, &LedgerRowsModel::syncExpanded);
    // A renamed or recoloured task changes no entry but can change a proposal's match line.
    connect(&m_ledger.matcher(), &CalendarMatcher::indexChanged, this, &LedgerRowsModel::rebuild);
    if (m_activity)
        connect(m_activity, &ActivitySessionSource::sessionsChanged, this, &LedgerRowsModel::refreshActivity);
    rebuild();
}

LedgerRowsModel::~LedgerRowsModel()
{
    // A view torn down just before may still hold delegates bound to them; those go at the next
    // deferred deletion, so these go after them.
    for (LedgerEntryRowModel *row : std::as_const(m_rowModels)) {
        row->setParent(nullptr);
        row->deleteLater();
    }
}

QString LedgerRowsModel::matchText(const CalendarStartPrompt &prompt)
{
    if (const TaskItem *task = prompt.suggestedTask()) {
        const Project *project = task->project();
        return u"Matched task: "_s + task->name() + (project ? u" • "_s + projectPath(*project) : QString());
    }
    if (const Project *project = prompt.suggestedProject())
        return u"Will create task in "_s + projectPath(*project);
    return u"No task/project chosen yet"_s;
}

QString LedgerRowsModel::timeRange(const QDateTime &start, const std::optional<QDateTime> &end) const
{
    const QLocale locale;
    const QString format = DayCardRules::hourMinuteFormat(locale);
    const auto time = [&](const QDateTime &at) {
        return locale.toString(at.toTimeZone(m_ledger.timeZone()).time(), format);
    };
    return time(start) + u" – "_s + (end ? time(*end) : u"now"_s);
}

LedgerEntryRowModel *LedgerRowsModel::rowFor(const QUuid &entryId) const
{
    return m_rowModels.value(entryId);
}

void LedgerRowsModel::setOffersTaskEdit(bool offers)
{
    if (m_offersTaskEdit == offers)
        return;
    m_offersTaskEdit = offers;
    for (LedgerEntryRowModel *row : std::as_const(m_rowModels))
        row->setOffersTaskEdit(offers);
    Q_EMIT offersTaskEditChanged();
}

void LedgerRowsModel::setOffersEntryEdit(bool offers)
{
    m_offersEntryEdit = offers;
    for (LedgerEntryRowModel *row : std::as_const(m_rowModels))
        row->setOffersEdit(offers);
}

LedgerEntryRowModel *LedgerRowsModel::rowModelFor(TimeEntry &entry, bool running)
{
    const QUuid id = entry.id();
    LedgerEntryRowModel *row = m_rowModels.value(id);
    if (!row) {
        row = new LedgerEntryRowModel(&entry, m_ledger.clock(), m_ledger.timeZone(), this);
        row->setOffersToggleExpanded(true);
        row->setOffersEdit(m_offersEntryEdit);
        row->setOffersTaskEdit(m_offersTaskEdit);
        connect(row, &LedgerEntryRowModel::toggleExpandedRequested, this,
            [this, id] { m_ledger.toggleExpanded(id); });
        connect(row, &LedgerEntryRowModel::deleteRequested, this,
            [this, id] { m_ledger.requestEntryDeletion(id); });
        connect(row, &LedgerEntryRowModel::editRequested, this, &LedgerRowsModel::entryEditRequested);
        connect(
            row, &LedgerEntryRowModel::taskEditRequested, this, [this, id] { Q_EMIT taskEditRequested(id); });
        m_rowModels.insert(id, row);
    }
    // A running entry cannot be deleted here; it becomes deletable once stopped.
    row->setOffersDelete(!running && !entry.isRunning());
    row->setExpanded(m_ledger.expandedEntryIds().contains(id));
    return row;
}

void LedgerRowsModel::dropRowModelsNotIn(const QSet<QUuid> &shown)
{
    for (auto it = m_rowModels.begin(); it != m_rowModels.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        // A list lets go of a removed row's delegate at its next layout, not at the removal; the
        // delegate must not outlive what it is bound to.
        QTimer::singleShot(retiredRowLifetime, it.value(), &QObject::deleteLater);
        it = m_rowModels.erase(it);
    }
}

void LedgerRowsModel::rebuild()
{
    const TrackingLedgerSnapshot &snapshot = m_ledger.snapshot();
    std::vector<Row> rows;
    QSet<QUuid> shown;
    const auto entryRow = [&](TimeEntry &entry, bool running) {
        rowModelFor(entry, running);
        shown.insert(entry.id());
        Row row;
        row.itemId = u"entry-"_s + UuidText::upper(entry.id());
        row.kind = running ? u"running"_s : u"entry"_s;
        row.entryId = entry.id();
        return row;
    };
    if (TimeEntry *running = snapshot.runningSelectedDayEntry)
        rows.push_back(entryRow(*running, true));
    for (const TrackingLedgerItem &item : snapshot.combinedLedgerItems) {
        if (TimeEntry *entry = item.timeEntry()) {
            rows.push_back(entryRow(*entry, false));
            continue;
        }
        const CalendarEventSnapshot &event = *item.event();
        const CalendarStartPrompt prompt = m_ledger.makeCalendarStartPrompt(event);
        Row row;
        row.itemId = item.id();
        row.kind = u"proposal"_s;
        row.eventId = event.id;
        row.title = event.title.isEmpty() ? u"Calendar meeting"_s : event.title;
        row.timeText = timeRange(event.startDate, event.endDate) + u" • Tentative from Calendar"_s;
        row.matchText = matchText(prompt);
        row.isCurrent = m_ledger.isCurrent(event);
        row.hasTaskCorrection = m_ledger.hasTaskCorrection(event);
        row.suggestedTaskId
            = prompt.suggestedTask() ? UuidText::upper(prompt.suggestedTask()->id()) : QString();
        rows.push_back(std::move(row));
    }
    const TimeEntry *running = snapshot.runningSelectedDayEntry;
    if (m_runningAssociations && (!running || m_runningAssociationsEntryId != running->id())) {
        m_runningAssociations->deleteLater();
        m_runningAssociations = nullptr;
    }
    const bool countMoved = rows.size() != m_rows.size();
    applyRows(std::move(rows));
    dropRowModelsNotIn(shown);
    refreshActivity();
    if (countMoved)
        Q_EMIT countChanged();
}

void LedgerRowsModel::applyRows(std::vector<Row> rows)
{
    QSet<QString> keep;
    for (const Row &row : rows)
        keep.insert(row.itemId);
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (keep.contains(m_rows[size_t(i)].itemId))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.erase(m_rows.begin() + i);
        endRemoveRows();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto found = std::find_if(m_rows.begin() + qsizetype(i), m_rows.end(),
            [&](const Row &row) { return row.itemId == rows[i].itemId; });
        if (found == m_rows.end()) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(m_rows.begin() + qsizetype(i), rows[i]);
            endInsertRows();
            continue;
        }
        const int from = int(found - m_rows.begin());
        if (from != int(i)) {
            beginMoveRows({}, from, from, {}, int(i));
            Row moved = std::move(*found);
            m_rows.erase(found);
            m_rows.insert(m_rows.begin() + qsizetype(i), std::move(moved));
            endMoveRows();
        }
        if (!(m_rows[i] == rows[i])) {
            m_rows[i] = std::move(rows[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
}

void LedgerRowsModel::syncExpanded()
{
    for (auto it = m_rowModels.cbegin(); it != m_rowModels.cend(); ++it)
        it.value()->setExpanded(m_ledger.expandedEntryIds().contains(it.key()));
}

void LedgerRowsModel::refreshActivity()
{
    if (!m_activity)
        return;
    std::vector<TimeEntry *> entries;
    QDateTime from;
    QDateTime to;
    const QDateTime now = m_ledger.now();
    for (const Row &row : m_rows) {
        TimeEntry *entry
            = row.entryId.isNull() ? nullptr : m_ledger.engine().modelContext().find<TimeEntry>(row.entryId);
        if (!entry)
            continue;
        entries.push_back(entry);
        const QDateTime end = entry->effectiveEndedAt(now).value_or(now);
        from = from.isValid() ? std::min(from, entry->startedAt()) : entry->startedAt();
        to = to.isValid() ? std::max(to, end) : end;
    }
    const QHash<QUuid, ActivityTimelineSummary> summaries = entries.empty()
        ? QHash<QUuid, ActivityTimelineSummary>()
        : ActivityTimelineSummary::summariesByEntryID(
            entries, m_activity->sessions(from, to), m_ledger.engine().modelContext(), now);
    for (auto it = m_rowModels.cbegin(); it != m_rowModels.cend(); ++it) {
        const auto summary = summaries.constFind(it.key());
        it.value()->setActivitySummary(
            summary == summaries.cend() ? std::nullopt : std::optional<ActivityTimelineSummary>(*summary));
    }
}

RunningEntryTaskAssociationsModel *LedgerRowsModel::associationsFor(const QString &entryId)
{
    TimeEntry *running = m_ledger.snapshot().runningSelectedDayEntry;
    if (!m_associations || !running || running->id() != QUuid::fromString(entryId))
        return nullptr;
    if (!m_runningAssociations) {
        m_runningAssociations = new RunningEntryTaskAssociationsModel(running, *m_associations, this);
        m_runningAssociationsEntryId = running->id();
    }
    return m_runningAssociations;
}

int LedgerRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LedgerRowsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid));
    const Row &row = m_rows.at(size_t(index.row()));
    switch (role) {
    case ItemIdRole:
        return row.itemId;
    case KindRole:
        return row.kind;
    case EntryIdRole:
        return row.entryId.isNull() ? QString() : UuidText::upper(row.entryId);
    case RowRole:
        return QVariant::fromValue(static_cast<QObject *>(rowFor(row.entryId)));
    case EventIdRole:
        return row.eventId;
    case TitleRole:
        return row.title;
    case TimeTextRole:
        return row.timeText;
    case MatchTextRole:
        return row.matchText;
    case IsCurrentRole:
        return row.isCurrent;
    case HasTaskCorrectionRole:
        return row.hasTaskCorrection;
    case SuggestedTaskIdRole:
        return row.suggestedTaskId;
    }
    return {};
}

QHash<int, QByteArray> LedgerRowsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"}, {KindRole, "kind"}, {EntryIdRole, "entryId"}, {RowRole, "row"},
        {EventIdRole, "eventId"}, {TitleRole, "title"}, {TimeTextRole, "timeText"},
        {MatchTextRole, "matchText"}, {IsCurrentRole, "isCurrent"},
        {HasTaskCorrectionRole, "hasTaskCorrection"}, {SuggestedTaskIdRole, "suggestedTaskId"}};
}
