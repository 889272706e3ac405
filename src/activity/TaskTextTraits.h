#pragma once

#include "models/ActivityWorkType.h"

#include <QHash>
#include <QStringList>
#include <QUuid>

#include <optional>

class TaskItem;

/// What a task's own texts (its name, its project's and client's names, its note) give the task
/// suggestion: the task's words and the kind of work they name. Kept per task between samples and
/// worked out again when one of those texts changed.
class TaskTextTraits {
public:
    struct Traits {
        QStringList keywords;
        /// The kind of work of the task's texts alone, without a learned rule.
        ActivityWorkType contextType = ActivityWorkType::Other;
    };

    const Traits &of(const TaskItem &task);

private:
    struct Entry {
        QString name;
        QString projectName;
        QString clientName;
        std::optional<QString> note;
        Traits traits;
    };
    QHash<QUuid, Entry> m_entries;
};
