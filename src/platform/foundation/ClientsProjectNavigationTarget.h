#pragma once

#include <QMetaType>
#include <QUuid>

/// Where the clients screen should go: one client, one project, or the client list.
class ClientsProjectNavigationTarget {
public:
    enum class Kind { Client, Project, Clients };

    ClientsProjectNavigationTarget() = default; // the client list
    static ClientsProjectNavigationTarget client(const QUuid &clientId) { return {Kind::Client, clientId}; }
    static ClientsProjectNavigationTarget project(const QUuid &projectId)
    {
        return {Kind::Project, projectId};
    }
    static ClientsProjectNavigationTarget clients() { return {Kind::Clients, QUuid()}; }

    Kind kind() const { return m_kind; }
    /// The client's or project's id; null for the client list.
    QUuid id() const { return m_id; }

    bool operator==(const ClientsProjectNavigationTarget &) const = default;

private:
    ClientsProjectNavigationTarget(Kind kind, const QUuid &id)
        : m_kind(kind)
        , m_id(id)
    {
    }

    Kind m_kind = Kind::Clients;
    QUuid m_id;
};

Q_DECLARE_METATYPE(ClientsProjectNavigationTarget)
