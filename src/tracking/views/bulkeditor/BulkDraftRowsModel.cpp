#include "tracking/views/bulkeditor/BulkDraftRowsModel.h"

#include "timer/TimerEngine.h"
#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"
#include "tracking/views/bulkeditor/BulkTimeText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

BulkDraftRowsModel::BulkDraftRowsModel(BulkTimeEntryEditorModel &editor, QObject *parent)
    : QAbstractListModel(parent)
    , m_editor(editor)
{
    connect(&m_editor, &BulkTimeEntryEditorModel::rowsChanged, this, &BulkDraftRowsModel::sync);
    connect(&m_editor, &BulkTimeEntryEditorModel::catalogueChanged, this, &BulkDraftRowsModel::sync);
    connect(&m_ticker, &LiveTicker::tick, this, &BulkDraftRowsModel::sync);
    sync();
}

int BulkDraftRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BulkDraftRowsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const Shown &row = m_rows[size_t(index.row())];
    switch (Role(role)) {
    case RowIdRole:
        return row.id.toString(QUuid::WithoutBraces);
    case StartTextRole:
        return row.startText;
    case EndTextRole:
        return row.endText;
    case IsRunningRole:
        return row.isRunning;
    case HasTaskRole:
        return row.hasTask;
    case TaskTitleRole:
        return row.taskTitle;
    case DotColorRole:
        return row.dotColor;
    case AssignmentPathRole:
        return row.assignmentPath;
    case NoteRole:
        return row.note;
    case DurationTextRole:
        return row.durationText;
    }
    return {};
}

QHash<int, QByteArray> BulkDraftRowsModel::roleNames() const
{
    return {{RowIdRole, "rowId"}, {StartTextRole, "startText"}, {EndTextRole, "endText"},
        {IsRunningRole, "isRunning"}, {HasTaskRole, "hasTask"}, {TaskTitleRole, "taskTitle"},
        {DotColorRole, "dotColor"}, {AssignmentPathRole, "assignmentPath"}, {NoteRole, "note"},
        {DurationTextRole, "durationText"}};
}

int BulkDraftRowsModel::indexOf(const QUuid &rowId) const
{
    const auto it
        = std::find_if(m_rows.begin(), m_rows.end(), [&rowId](const Shown &row) { return row.id == rowId; });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

BulkDraftRowsModel::Shown BulkDraftRowsModel::shown(const BulkTimeEntryDraft &draft) const
{
    Shown row;
    row.id = draft.id;
    row.startText = m_editor.timeText(draft.start);
    row.endText = draft.isRunning ? u"now"_s : m_editor.timeText(draft.end);
    row.isRunning = draft.isRunning;
    row.note = draft.note;
    const QDateTime end = draft.isRunning ? m_editor.now() : draft.end;
    row.durationText = BulkTimeText::durationText(double(draft.start.msecsTo(end)) / 1000.0);
    // A task that is neither offered nor the entry's own shows like no task; the draft keeps its id.
    const TaskItem *task = m_editor.rowTask(draft);
    row.hasTask = task != nullptr;
    row.taskTitle = !task    ? u"Select task…"_s
        : task->isArchived() ? tr("%1 (archived)").arg(task->name())
                             : task->name();
    row.dotColor = task ? task->displayColorHex() : u"#8E8E93"_s;
    if (task) {
        QStringList path;
        const Project *project = task->project();
        if (const Client *client = project ? project->client() : nullptr; client && !client->name().isEmpty())
            path << client->name();
        if (project && !project->name().isEmpty())
            path << project->name();
        row.assignmentPath = path.join(u" / "_s);
    }
    return row;
}

void BulkDraftRowsModel::sync()
{
    std::vector<Shown> next;
    for (const BulkTimeEntryDraft &draft : m_editor.rows()) {
        if (!draft.isDeleted)
            next.push_back(shown(draft));
    }
    // Rows come and go one at a time in the grid (add, duplicate, delete); a load replaces them all.
    const auto sameId = [](const Shown &a, const Shown &b) { return a.id == b.id; };
    size_t head = 0;
    while (head < m_rows.size() && head < next.size() && sameId(m_rows[head], next[head]))
        ++head;
    size_t tail = 0;
    while (tail < m_rows.size() - head && tail < next.size() - head
        && sameId(m_rows[m_rows.size() - 1 - tail], next[next.size() - 1 - tail]))
        ++tail;
    const size_t removed = m_rows.size() - head - tail;
    const size_t inserted = next.size() - head - tail;
    if (removed > 0 && inserted > 0) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    } else {
        if (removed > 0) {
            beginRemoveRows({}, int(head), int(head + removed - 1));
            m_rows.erase(m_rows.begin() + qsizetype(head), m_rows.begin() + qsizetype(head + removed));
            endRemoveRows();
        } else if (inserted > 0) {
            beginInsertRows({}, int(head), int(head + inserted - 1));
            m_rows.insert(m_rows.begin() + qsizetype(head), next.begin() + qsizetype(head),
                next.begin() + qsizetype(head + inserted));
            endInsertRows();
        }
        for (size_t i = 0; i < next.size(); ++i) {
            if (m_rows[i] == next[i])
                continue;
            m_rows[i] = next[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    m_ticker.setActive(
        std::any_of(m_rows.begin(), m_rows.end(), [](const Shown &row) { return row.isRunning; }));
}
