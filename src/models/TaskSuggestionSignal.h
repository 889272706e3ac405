#pragma once

#include "models/ActivityWorkType.h"
#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

class ActivityCategory;
class TaskItem;
class TimeEntry;

/// One piece of evidence that captured activity pointed to a task. Local only; pruned with the
/// captured sessions. Its references are one way.
class TaskSuggestionSignal : public Model<TaskSuggestionSignal> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        std::optional<QUuid> userId = std::nullopt;
        std::optional<QUuid> workspaceId = std::nullopt;
        QString appName = {};
        QString bundleIdentifier = {};
        std::optional<QString> windowTitle = std::nullopt;
        std::optional<QString> domain = std::nullopt;
        ActivityWorkType workType = ActivityWorkType::Other;
        double score = 0;
        QString reason = {};
        QDateTime createdAt = {};
        TaskItem *task = nullptr;
        TimeEntry *timeEntry = nullptr;
        ActivityCategory *category = nullptr;
    };

    static std::shared_ptr<TaskSuggestionSignal> make(Values values);
    static const Entity &entity();

    const std::optional<QUuid> &userId() const { return m_userId; }
    const std::optional<QUuid> &workspaceId() const { return m_workspaceId; }
    const QString &appName() const { return m_appName; }
    const QString &bundleIdentifier() const { return m_bundleIdentifier; }
    const std::optional<QString> &windowTitle() const { return m_windowTitle; }
    const std::optional<QString> &domain() const { return m_domain; }
    const QString &workTypeRaw() const { return m_workTypeRaw; }
    double score() const { return m_score; }
    const QString &reason() const { return m_reason; }
    const QDateTime &createdAt() const { return m_createdAt; }
    TaskItem *task() const;
    TimeEntry *timeEntry() const;
    ActivityCategory *category() const;

private:
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    QString m_appName;
    QString m_bundleIdentifier;
    std::optional<QString> m_windowTitle;
    std::optional<QString> m_domain;
    QString m_workTypeRaw;
    double m_score = 0;
    QString m_reason;
    QDateTime m_createdAt;
    ToOne<TaskItem> m_task;
    ToOne<TimeEntry> m_timeEntry;
    ToOne<ActivityCategory> m_category;
};
