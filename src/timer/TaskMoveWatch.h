#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

class ModelContext;
class TaskItem;

/// The project each task was last agreed to be in on the server. An entry's row names its task's
/// project and the server keeps what it names, so a task moved here or on another device leaves the
/// rows of its entries naming the project it left until each goes up again; this tells which tasks
/// moved since the last look.
class TaskMoveWatch {
public:
    /// Notes every task's agreed project and answers the tasks whose agreed project changed since
    /// the last look. A task seen for the first time, or agreed on no project known here, is no move.
    QList<TaskItem *> look(ModelContext &context);
    /// Notes the agreed project of the tasks among `ids` not seen before, answering no moves: a task
    /// first agreed by a write here between two looks is known from that save on, so a move written
    /// before the next look is still seen as one.
    void noteNew(ModelContext &context, const QSet<QUuid> &ids);

private:
    /// Notes `text` as the task's agreed project; true when the task was known agreed on another.
    bool note(const QUuid &taskId, const QByteArray &text);

    /// By the task's local id: the backend id of its agreed project, when the base writes it in the
    /// id's own lower-case form (every row the server sends); else a null id and the text the base
    /// holds in m_projectTexts, which thousands of tasks would otherwise each carry empty.
    QHash<QUuid, QUuid> m_projects;
    QHash<QUuid, QByteArray> m_projectTexts;
};
