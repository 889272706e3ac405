#pragma once

#include "invoices/InvoiceDashboardStats.h"

#include <QHash>
#include <QTimeZone>

#include <vector>

class Client;
class Invoice;
class ModelContext;
class Settings;

/// Computes the invoice dashboard's figures of one workspace from the local store, afresh on each
/// call: receivables, ageing, days to pay, monthly amounts, revenue by client and project, the
/// value of billable time, recent invoices, the weekly pipeline and the overdue clients. Invoices
/// belong to the workspace through their client. Main thread only; keeps nothing between calls.
class InvoiceDashboardStatsService {
public:
    InvoiceDashboardStatsService(const ModelContext &context, const Settings &settings);

    /// Throws StoreError when the store cannot be read.
    InvoiceDashboardStats computeStats(const QUuid &workspaceId, const QDateTime &now,
        const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    /// Clients of invoices with overdue balances, the largest overdue total first.
    static QList<InvoiceDashboardStats::OverdueClient> buildOverdueClients(
        const std::vector<Invoice *> &invoices, const QHash<QUuid, const Client *> &clientsById,
        const QDateTime &now, const QTimeZone &zone);

private:
    const ModelContext &m_context;
    const Settings &m_settings;
};
