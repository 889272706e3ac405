#include "ui/tracking/ledger/LedgerRowsModel.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"
#include "ui/tracking/ledger/CalendarStartPrompt.h"
#include "ui/tracking/ledger/DayCardRules.h"
#include "ui/tracking/ledger/TrackingLedgerModel.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString projectPath(const Project &project)
{
    if (const Client *client = project.client())
        return client->name() + u" / "_s + project.name();
    return project.name();
}

} // namespace

LedgerRowsModel::LedgerRowsModel(TrackingLedgerModel &ledger, QObject *parent)
    : QAbstractListModel(parent)
    , m_ledger(ledger)
{
    connect(&m_ledger, &TrackingLedgerModel::snapshotChanged, this, &LedgerRowsModel::rebuild);
    connect(&m_ledger, &TrackingLedgerModel::expandedEntryIdsChanged, this, [this] {
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {IsExpandedRole});
    });
    rebuild();
}

QString LedgerRowsModel::matchText(const CalendarStartPrompt &prompt)
{
    if (const TaskItem *task = prompt.suggestedTask) {
        const Project *project = task->project();
        return u"Matched task: "_s + task->name() + (project ? u" • "_s + projectPath(*project) : QString());
    }
    if (const Project *project = prompt.suggestedProject)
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

void LedgerRowsModel::rebuild()
{
    const TrackingLedgerSnapshot &snapshot = m_ledger.snapshot();
    const QDateTime now = m_ledger.now();
    std::vector<Row> rows;
    const auto entryRow = [&](const TimeEntry &entry, const QString &kind) {
        const TaskItem *task = entry.task();
        Row row;
        row.itemId = u"entry-"_s + UuidText::upper(entry.id());
        row.kind = kind;
        row.entryId = entry.id();
        row.taskName = task ? task->name() : u"Untitled"_s;
        row.note = entry.note();
        row.colorHex = task ? task->displayColorHex() : TaskItem::defaultColorHex.toString();
        row.isRunning = entry.isRunning();
        row.elapsedSeconds = entry.effectiveDuration(now);
        row.timeText = row.isRunning ? timeRange(entry.startedAt(), std::nullopt)
                                     : timeRange(entry.startedAt(), entry.effectiveEndedAt(now));
        row.durationText = DayCardRules::durationText(entry.effectiveDuration(now));
        return row;
    };
    if (const TimeEntry *running = snapshot.runningSelectedDayEntry)
        rows.push_back(entryRow(*running, u"running"_s));
    for (const TrackingLedgerItem &item : snapshot.combinedLedgerItems) {
        if (const TimeEntry *entry = item.timeEntry()) {
            rows.push_back(entryRow(*entry, u"entry"_s));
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
        row.suggestedTaskId = prompt.suggestedTask ? UuidText::upper(prompt.suggestedTask->id()) : QString();
        rows.push_back(std::move(row));
    }
    const bool countMoved = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (countMoved)
        Q_EMIT countChanged();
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
    case TaskNameRole:
        return row.taskName;
    case NoteRole:
        return row.note;
    case ColorHexRole:
        return row.colorHex;
    case TimeTextRole:
        return row.timeText;
    case DurationTextRole:
        return row.durationText;
    case IsRunningRole:
        return row.isRunning;
    case ElapsedSecondsRole:
        return row.elapsedSeconds;
    case IsExpandedRole:
        return m_ledger.expandedEntryIds().contains(row.entryId);
    case EventIdRole:
        return row.eventId;
    case TitleRole:
        return row.title;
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
    return {{ItemIdRole, "itemId"}, {KindRole, "kind"}, {EntryIdRole, "entryId"}, {TaskNameRole, "taskName"},
        {NoteRole, "note"}, {ColorHexRole, "colorHex"}, {TimeTextRole, "timeText"},
        {DurationTextRole, "durationText"}, {IsRunningRole, "isRunning"},
        {ElapsedSecondsRole, "elapsedSeconds"}, {IsExpandedRole, "isExpanded"}, {EventIdRole, "eventId"},
        {TitleRole, "title"}, {MatchTextRole, "matchText"}, {IsCurrentRole, "isCurrent"},
        {HasTaskCorrectionRole, "hasTaskCorrection"}, {SuggestedTaskIdRole, "suggestedTaskId"}};
}
