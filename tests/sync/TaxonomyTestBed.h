#pragma once

#include "LocalBackendFixture.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/TaxonomySyncService.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

/// One program's side of a test: its store, backend client, clock and taxonomy service.
struct TaxonomyDevice {
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<SupabaseClient> client;
    NotificationCenter notifications;
    ManualClock clock {QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::UTC)};
    std::unique_ptr<TaxonomySyncService> service;

    ModelContext &context() { return store->mainContext(); }
    TaxonomySyncService &sync() { return *service; }
};

/// The local backend with Ann signed up and owning a workspace; devices for Ann, a colleague or
/// nobody, each on its own store.
class TaxonomyTestBed {
public:
    TaxonomyTestBed();

    LocalBackendFixture &backend() { return m_backend; }
    QUuid annId() const { return m_annId; }
    QUuid workspaceId() const { return m_workspaceId; }

    /// A device signed in as `email` (signed up first when new) with the service's workspace set,
    /// or signed out for an empty email. Its store is in memory unless a file path is given.
    std::unique_ptr<TaxonomyDevice> device(const QString &email, const QString &storePath = {});
    /// Signs up a colleague and adds them to Ann's workspace; returns their user id.
    QUuid addColleague(const QString &email);
    /// A second workspace owned by Ann.
    QUuid createWorkspace(const QString &name);

    /// Rows of a table as Ann reads them.
    QJsonArray rows(const QString &table);
    QJsonObject row(const QString &table, const QUuid &id);
    /// Writes a row as Ann, bypassing the service; returns the row written.
    QJsonObject insertRow(const QString &table, const QJsonObject &row);
    /// Writes many rows in one request as Ann.
    void insertRows(const QString &table, const QJsonArray &rows);
    /// Changes a row as Ann, as another device of hers would; returns the row written.
    QJsonObject updateRow(const QString &table, const QUuid &id, const QJsonObject &values);
    /// Deletes a row as Ann, as the web or another program would.
    void deleteRow(const QString &table, const QUuid &id);

private:
    QTemporaryDir m_dataDir; ///< the backend's data survives a restart
    LocalBackendFixture m_backend;
    QJsonObject m_annSession;
    QUuid m_annId;
    QUuid m_workspaceId;
};
