#include "TestModels.h"

using namespace Qt::StringLiterals;

const Entity &Client::entity()
{
    static const Entity entity
        = EntityBuilder<Client>(u"Client"_s)
              .attribute(u"name"_s, &Client::m_name)
              .toMany(u"projects"_s, &Client::m_projects, u"client"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

void Client::addProject(Project *project)
{
    appendToMany(m_projects, project);
}

const Entity &Project::entity()
{
    static const Entity entity
        = EntityBuilder<Project>(u"Project"_s)
              .attribute(u"name"_s, &Project::m_name)
              .attribute(u"deliveryModeRaw"_s, &Project::m_deliveryModeRaw, {.defaultValue = u"ongoing"_s})
              .toOne(u"client"_s, &Project::m_client)
              .toMany(u"tasks"_s, &Project::m_tasks, u"project"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

Client *Project::client() const
{
    return m_client.get();
}
void Project::setClient(Client *client)
{
    setToOne(m_client, client);
}

const Entity &Task::entity()
{
    static const Entity entity = EntityBuilder<Task>(u"Task"_s)
                                     .attribute(u"name"_s, &Task::m_name)
                                     .attribute(u"isBillable"_s, &Task::m_isBillable)
                                     .attribute(u"lastUsedAt"_s, &Task::m_lastUsedAt)
                                     .attribute(u"estimatedHours"_s, &Task::m_estimatedHours)
                                     .toOne(u"project"_s, &Task::m_project)
                                     .toMany(u"entries"_s, &Task::m_entries, u"task"_s, DeleteRule::Cascade)
                                     .build();
    return entity;
}

Project *Task::project() const
{
    return m_project.get();
}
void Task::setProject(Project *project)
{
    setToOne(m_project, project);
}

const Entity &Entry::entity()
{
    static const Entity entity
        = EntityBuilder<Entry>(u"Entry"_s)
              .attribute(u"startedAt"_s, &Entry::m_startedAt)
              .attribute(u"endedAt"_s, &Entry::m_endedAt)
              .attribute(u"note"_s, &Entry::m_note)
              .attribute(
                  u"billingStatusRaw"_s, &Entry::m_billingStatusRaw, {.formerName = u"billingStatus"_s})
              .attribute(u"hourlyRate"_s, &Entry::m_hourlyRate)
              .attribute(u"durationSeconds"_s, &Entry::m_durationSeconds)
              .attribute(u"userId"_s, &Entry::m_userId)
              .attribute(u"needsSync"_s, &Entry::m_needsSync, {.defaultValue = false})
              .attribute(u"syncAttempts"_s, &Entry::m_syncAttempts, {.defaultValue = 0})
              .toOne(u"task"_s, &Entry::m_task)
              .build();
    return entity;
}

Task *Entry::task() const
{
    return m_task.get();
}
void Entry::setTask(Task *task)
{
    setToOne(m_task, task);
}

const Entity &Signal::entity()
{
    static const Entity entity = EntityBuilder<Signal>(u"Signal"_s)
                                     .attribute(u"reason"_s, &Signal::m_reason)
                                     .toOne(u"task"_s, &Signal::m_task)
                                     .toOne(u"entry"_s, &Signal::m_entry)
                                     .build();
    return entity;
}

Task *Signal::task() const
{
    return m_task.get();
}
void Signal::setTask(Task *task)
{
    setToOne(m_task, task);
}
Entry *Signal::entry() const
{
    return m_entry.get();
}
void Signal::setEntry(Entry *entry)
{
    setToOne(m_entry, entry);
}

const Entity &Tag::entity()
{
    static const Entity entity
        = EntityBuilder<Tag>(u"Tag"_s).attribute(u"code"_s, &Tag::m_code, {.unique = true}).build();
    return entity;
}

std::vector<const Entity *> testModelTypes()
{
    return modelTypes<Client, Project, Task, Entry, Signal, Tag>();
}
