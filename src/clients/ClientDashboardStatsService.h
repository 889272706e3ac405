#pragma once

#include "clients/ClientDashboardStats.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class Client;
class ModelContext;
class Settings;

/// Computes a client's dashboard statistics from the local store, afresh on each call: entries
/// of the client's active projects (running ones up to `now`), revenue at each entry's effective
/// rate, and the days in `zone`. Keeps nothing between computations. Main thread only.
class ClientDashboardStatsService {
public:
    static constexpr int dayCount = 30;

    /// The money figures are in the currency of the client's workspace (`workspaceId` for a client
    /// without one).
    ClientDashboardStatsService(
        const ModelContext &context, const Settings &settings, std::optional<QUuid> workspaceId);

    ClientDashboardStats computeStats(const Client &client, const QDateTime &now,
        const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

private:
    /// Invoiced and outstanding over the client's invoices in the statistics' currency.
    void addInvoiceFigures(ClientDashboardStats &stats, const Client &client) const;

    const ModelContext &m_context;
    const Settings &m_settings;
    std::optional<QUuid> m_workspaceId;
};
