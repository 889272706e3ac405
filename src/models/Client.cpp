#include "models/Client.h"

#include "models/Project.h"
#include "platform/store/EntityBuilder.h"

using namespace Qt::StringLiterals;

const Entity &Client::entity()
{
    static const Entity entity
        = EntityBuilder<Client>(u"Client"_s)
              .attribute(u"supabaseId"_s, &Client::m_supabaseId)
              .attribute(u"workspaceId"_s, &Client::m_workspaceId)
              .attribute(u"name"_s, &Client::m_name)
              .attribute(u"email"_s, &Client::m_email)
              .attribute(u"colorHex"_s, &Client::m_colorHex)
              .attribute(u"defaultRate"_s, &Client::m_defaultRate)
              .attribute(u"isArchived"_s, &Client::m_isArchived)
              .attribute(u"createdAt"_s, &Client::m_createdAt)
              .attribute(u"updatedAt"_s, &Client::m_updatedAt)
              .attribute(u"serverBase"_s, &Client::m_serverBase)
              .attribute(u"fieldChangeTimes"_s, &Client::m_fieldChangeTimes)
              .attribute(u"needsSync"_s, &Client::m_needsSync, {.defaultValue = false})
              .toMany(u"projects"_s, &Client::m_projects, u"client"_s, DeleteRule::Cascade)
              .build();
    return entity;
}

std::shared_ptr<Client> Client::make(Values values)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto client = std::make_shared<Client>();
    client->setId(values.id);
    client->m_supabaseId = std::move(values.supabaseId);
    client->m_workspaceId = std::move(values.workspaceId);
    client->m_name = std::move(values.name);
    client->m_email = std::move(values.email);
    client->m_colorHex = std::move(values.colorHex);
    client->m_defaultRate = std::move(values.defaultRate);
    client->m_isArchived = values.isArchived;
    client->m_createdAt = values.createdAt.value_or(now);
    client->m_updatedAt = values.updatedAt.value_or(now);
    client->m_serverBase = std::move(values.serverBase);
    client->m_needsSync = values.needsSync.value_or(!client->m_supabaseId);
    return client;
}
