#pragma once

// Small models shaped like the program's: a client owns projects, a project owns tasks, a task owns
// entries (each list cascades), a signal refers one-way to a task and an entry, a tag has a unique code.

#include "platform/store/EntityBuilder.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

class Project;
class Task;
class Entry;

class Client : public Model<Client> {
public:
    static const Entity &entity();
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    const ToMany<Project> &projects() const { return m_projects; }
    void addProject(Project *project);

private:
    QString m_name;
    ToMany<Project> m_projects;
};

class Project : public Model<Project> {
public:
    static const Entity &entity();
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    QString deliveryModeRaw() const { return m_deliveryModeRaw; }
    void setDeliveryModeRaw(const QString &mode) { assign(m_deliveryModeRaw, mode); }
    Client *client() const;
    void setClient(Client *client);
    const ToMany<Task> &tasks() const { return m_tasks; }

private:
    QString m_name;
    QString m_deliveryModeRaw = QStringLiteral("ongoing");
    ToOne<Client> m_client;
    ToMany<Task> m_tasks;
};

class Task : public Model<Task> {
public:
    static const Entity &entity();
    QString name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    bool isBillable() const { return m_isBillable; }
    void setBillable(bool billable) { assign(m_isBillable, billable); }
    QDateTime lastUsedAt() const { return m_lastUsedAt; }
    void setLastUsedAt(const QDateTime &at) { assign(m_lastUsedAt, at); }
    std::optional<double> estimatedHours() const { return m_estimatedHours; }
    void setEstimatedHours(std::optional<double> hours) { assign(m_estimatedHours, hours); }
    Project *project() const;
    void setProject(Project *project);
    const ToMany<Entry> &entries() const { return m_entries; }

private:
    QString m_name;
    bool m_isBillable = true;
    QDateTime m_lastUsedAt;
    std::optional<double> m_estimatedHours;
    ToOne<Project> m_project;
    ToMany<Entry> m_entries;
};

class Entry : public Model<Entry> {
public:
    static const Entity &entity();
    QDateTime startedAt() const { return m_startedAt; }
    void setStartedAt(const QDateTime &at) { assign(m_startedAt, at); }
    std::optional<QDateTime> endedAt() const { return m_endedAt; }
    void setEndedAt(const std::optional<QDateTime> &at) { assign(m_endedAt, at); }
    QString note() const { return m_note; }
    void setNote(const QString &note) { assign(m_note, note); }
    std::optional<QString> billingStatusRaw() const { return m_billingStatusRaw; }
    void setBillingStatusRaw(const std::optional<QString> &status) { assign(m_billingStatusRaw, status); }
    std::optional<Decimal> hourlyRate() const { return m_hourlyRate; }
    void setHourlyRate(const std::optional<Decimal> &rate) { assign(m_hourlyRate, rate); }
    std::optional<double> durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(std::optional<double> seconds) { assign(m_durationSeconds, seconds); }
    std::optional<QUuid> userId() const { return m_userId; }
    void setUserId(const std::optional<QUuid> &id) { assign(m_userId, id); }
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { assign(m_needsSync, needsSync); }
    qint64 syncAttempts() const { return m_syncAttempts; }
    void setSyncAttempts(qint64 attempts) { assign(m_syncAttempts, attempts); }
    Task *task() const;
    void setTask(Task *task);

private:
    QDateTime m_startedAt;
    std::optional<QDateTime> m_endedAt;
    QString m_note;
    std::optional<QString> m_billingStatusRaw;
    std::optional<Decimal> m_hourlyRate;
    std::optional<double> m_durationSeconds;
    std::optional<QUuid> m_userId;
    bool m_needsSync = false;
    qint64 m_syncAttempts = 0;
    ToOne<Task> m_task;
};

class Signal : public Model<Signal> {
public:
    static const Entity &entity();
    QString reason() const { return m_reason; }
    void setReason(const QString &reason) { assign(m_reason, reason); }
    Task *task() const;
    void setTask(Task *task);
    Entry *entry() const;
    void setEntry(Entry *entry);

private:
    QString m_reason;
    ToOne<Task> m_task;
    ToOne<Entry> m_entry;
};

class Tag : public Model<Tag> {
public:
    static const Entity &entity();
    QString code() const { return m_code; }
    void setCode(const QString &code) { assign(m_code, code); }

private:
    QString m_code;
};

/// Every test model, in the order a container registers them.
std::vector<const Entity *> testModelTypes();
