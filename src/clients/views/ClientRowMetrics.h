#pragma once

#include "clients/ClientDayHours.h"
#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class ModelContext;

/// The figures of one client's row in the client list, computed for every client at once.
struct ClientRowMetrics {
    static constexpr int sparklineDays = 18;

    /// The client's projects as the screen lists them (current workspace; archived ones only while
    /// shown), in name order.
    QList<QUuid> projectIds;
    /// Every invoice of the client's backend id, by due date (earliest first); none without one.
    QList<QUuid> invoiceIds;
    /// Tasks of those projects that are not archived.
    int taskCount = 0;
    /// Invoices exactly "sent" and due before now.
    int overdueInvoiceCount = 0;
    /// Total less payments over the invoices not paid, in the client's workspace currency.
    Decimal outstandingBalance;
    /// Invoices in another currency are owed something too (they are not added to the balance).
    bool owesInOtherCurrencies = false;
    /// 18 days, oldest first, today last; empty in the empty metrics.
    QList<DayHours> activitySparkline;
    /// The latest entry start, project update, client update or creation; invalid for none (the
    /// distant past).
    QDateTime freshnessDate;

    bool operator==(const ClientRowMetrics &) const = default;
};

using ClientMetricsById = QHash<QUuid, ClientRowMetrics>;

namespace ClientMetrics {

/// The metrics of every client of the store, whatever its workspace: projects of `workspaceId`
/// only (none without one), archived projects only with `showArchivedProjects`.
ClientMetricsById compute(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    bool showArchivedProjects, const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone());

/// Whether `a` is fresher than `b`; an invalid date is the distant past.
bool isFresher(const QDateTime &a, const QDateTime &b);

} // namespace ClientMetrics
