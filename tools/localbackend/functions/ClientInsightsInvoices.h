#pragma once

#include <QDateTime>
#include <QString>

namespace localbackend {

class Database;

/// The sentences "client-insights" adds for an owner or admin: what the client still owes, per
/// currency, and which invoices are overdue. "" when nothing is owed or overdue.
QString clientInvoiceInsight(
    Database &db, const QString &workspaceId, const QString &clientId, const QDateTime &now);

/// Whether the user owns or administers the workspace.
bool insightsReaderManages(Database &db, const QString &workspaceId, const QString &userId);

} // namespace localbackend
