#include "workmanagement/WorkManagementPendingConnections.h"

#include "platform/supabase/SessionStore.h"
#include "workmanagement/WorkManagementJson.h"
#include "workmanagement/WorkManagementService.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWorkManagementPending, "com.fernlake.Velto.WorkManagement.Pending")

WorkManagementPendingConnections::WorkManagementPendingConnections(std::shared_ptr<SessionStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<> WorkManagementPendingConnections::load()
{
    if (!m_store)
        co_return;
    const quint64 version = m_version;
    std::optional<QByteArray> stored;
    try {
        stored = co_await m_store->load(WorkManagementService::pendingConnectionKey);
    } catch (const std::exception &) {
        qCInfo(lcWorkManagementPending) << "no secret store: a pending connection lasts this run only";
        co_return;
    }
    if (version != m_version || !stored)
        co_return;
    try {
        m_current = WorkManagementPendingConnection::fromJson(QJsonDocument::fromJson(*stored).object());
    } catch (const WorkManagementDecodingError &) {
        m_current.reset();
    }
}

QCoro::Task<> WorkManagementPendingConnections::save(WorkManagementPendingConnection connection)
{
    ++m_version;
    const QByteArray bytes = QJsonDocument(connection.toJson()).toJson(QJsonDocument::Compact);
    m_current = std::move(connection);
    if (!m_store)
        co_return;
    try {
        co_await m_store->save(WorkManagementService::pendingConnectionKey, bytes);
    } catch (const std::exception &) {
        qCInfo(lcWorkManagementPending)
            << "the secret store refused the pending connection; it lasts this run only";
    }
}

QCoro::Task<> WorkManagementPendingConnections::remove()
{
    ++m_version;
    m_current.reset();
    if (!m_store)
        co_return;
    try {
        co_await m_store->remove(WorkManagementService::pendingConnectionKey);
    } catch (const std::exception &) {
        // Nothing usable was stored.
    }
}
