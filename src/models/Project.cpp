#include "models/Project.h"

#include "models/Client.h"
#include "models/TaskItem.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &Project::entity()
{
    // Rows stored before the delivery mode existed, or without a value for it, read "ongoing".
    static const Entity entity
        = EntityBuilder<Project>(u"Project"_s)
              .attribute(u"supabaseId"_s, &Project::m_supabaseId)
              .attribute(u"workspaceId"_s, &Project::m_workspaceId)
              .attribute(u"name"_s, &Project::m_name)
              .attribute(u"colorHex"_s, &Project::m_colorHex)
              .attribute(u"defaultRate"_s, &Project::m_defaultRate)
              .attribute(u"deliveryModeRaw"_s, &Project::m_deliveryModeRaw,
                  {.defaultValue = rawValue(ProjectDeliveryMode::Ongoing)})
              .attribute(u"isArchived"_s, &Project::m_isArchived)
              .attribute(u"createdAt"_s, &Project::m_createdAt)
              .attribute(u"updatedAt"_s, &Project::m_updatedAt)
              .attribute(u"serverBase"_s, &Project::m_serverBase)
              .attribute(u"fieldChangeTimes"_s, &Project::m_fieldChangeTimes)
              .attribute(u"needsSync"_s, &Project::m_needsSync, {.defaultValue = false})
              .toOne(u"client"_s, &Project::m_client)
              .toMany(u"tasks"_s, &Project::m_tasks, u"project"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

std::shared_ptr<Project> Project::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto project = std::make_shared<Project>();
    project->setId(values.id);
    project->m_supabaseId = std::move(values.supabaseId);
    project->m_workspaceId = std::move(values.workspaceId);
    project->m_name = std::move(values.name);
    project->m_colorHex = std::move(values.colorHex);
    project->m_defaultRate = std::move(values.defaultRate);
    project->m_deliveryModeRaw = rawValue(values.deliveryMode);
    project->m_isArchived = values.isArchived;
    project->m_createdAt = values.createdAt.value_or(now);
    project->m_updatedAt = values.updatedAt.value_or(now);
    project->m_serverBase = std::move(values.serverBase);
    project->m_needsSync = values.needsSync.value_or(!project->m_supabaseId);
    project->setClient(values.client);
    return project;
}

ProjectDeliveryMode Project::deliveryMode() const
{
    return projectDeliveryModeFromRaw(m_deliveryModeRaw).value_or(ProjectDeliveryMode::Ongoing);
}

Client *Project::client() const
{
    return m_client.get();
}

void Project::setClient(Client *client)
{
    setToOne(m_client, client);
}
