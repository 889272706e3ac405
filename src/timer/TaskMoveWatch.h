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
    /// The backend id of a task's agreed project: as an id when the base writes it in the id's own
    /// lower-case form (every row the server sends), else as the text the base holds.
    struct AgreedProject {
        QUuid id;
        QByteArray text;
        static AgreedProject of(const QByteArray &text);
        bool operator==(const AgreedProject &) const = default;
    };
    /// By the task's local id: the task's agreed project, as its server base holds it.
    QHash<QUuid, AgreedProject> m_projects;
};
