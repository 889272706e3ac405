#pragma once

#include <QHash>
#include <QList>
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

private:
    /// By the task's local id: the backend id of its agreed project, as its server base holds it.
    QHash<QUuid, QString> m_projects;
};
