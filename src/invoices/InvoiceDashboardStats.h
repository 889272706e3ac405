#pragma once

#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

/// The invoice dashboard's figures: one immutable value computed from the local store on each
/// load and replaced whole. Every amount is in `currencyCode`, the workspace's currency; invoices
/// in any other currency count in no figure (`leftOutInvoiceCount` says how many).
struct InvoiceDashboardStats {
    /// What is still owed on sent invoices, by whole days past due.
    struct ReceivablesAging {
        Decimal current; ///< not yet due, or less than one whole day past due
        Decimal days1To30;
        Decimal days31To60;
        Decimal days61To90;
        Decimal daysOver90;
        Decimal total() const { return current + days1To30 + days31To60 + days61To90 + daysOver90; }
        bool operator==(const ReceivablesAging &) const = default;
    };

    struct MonthlyInvoiceData {
        QString id; ///< "2026-1": year and month without leading zeros
        QDateTime month; ///< 00:00 local time on the first of the month
        Decimal amount;
        bool operator==(const MonthlyInvoiceData &) const = default;
    };

    struct ClientRevenue {
        QUuid id; ///< the client's backend id
        QString clientName;
        Decimal totalRevenue;
        qint64 invoiceCount = 0;
        bool operator==(const ClientRevenue &) const = default;
    };

    struct ProjectRevenue {
        QUuid id; ///< the project's local id
        QString projectName;
        QString projectColorHex;
        Decimal totalRevenue;
        bool operator==(const ProjectRevenue &) const = default;
    };

    struct InvoiceSummary {
        QUuid id;
        std::optional<QUuid> supabaseId;
        QString invoiceNumber;
        QString clientName;
        Decimal total;
        QString status; ///< "Overdue", "Draft", "Sent" or "Paid"
        QDateTime dueAt;
        bool isOverdue = false;
        qint64 daysPastDue = 0;
        bool operator==(const InvoiceSummary &) const = default;
    };

    struct PipelineWeek {
        QString id; ///< weekStart in UTC, "2026-03-01T23:00:00Z"
        QDateTime weekStart; ///< Monday 00:00 local time
        Decimal unbilledAmount;
        Decimal billedAmount;
        Decimal invoicedAmount;
        Decimal paidAmount;
        double trackedHours = 0;
        bool operator==(const PipelineWeek &) const = default;
    };

    struct OverdueInvoice {
        QUuid id;
        std::optional<QUuid> supabaseId;
        QString invoiceNumber;
        Decimal amount; ///< still owed, above 0
        QDateTime dueAt;
        qint64 daysPastDue = 0;
        bool operator==(const OverdueInvoice &) const = default;
    };

    struct OverdueClient {
        QUuid id; ///< the client's backend id
        QString clientName;
        std::optional<QString> clientEmail;
        Decimal overdueTotal;
        qint64 invoiceCount = 0;
        qint64 oldestDaysPastDue = 0;
        QList<OverdueInvoice> invoices; ///< most days past due first
        bool operator==(const OverdueClient &) const = default;
    };

    Decimal totalInvoiced;
    Decimal totalOutstanding;
    Decimal totalPaid;
    Decimal totalOverdue;
    Decimal totalBilled;
    Decimal totalUnbilled;
    double billedHours = 0;
    double unbilledHours = 0;
    Decimal draftAmount;
    qint64 outstandingInvoiceCount = 0;
    qint64 overdueInvoiceCount = 0;
    std::optional<double> averageDaysToPay;
    ReceivablesAging receivablesAging;
    QString currencyCode = QStringLiteral("USD");
    QList<MonthlyInvoiceData> monthlyData;
    QList<ClientRevenue> topClients;
    QList<ProjectRevenue> topProjects;
    QList<InvoiceSummary> recentInvoices;
    QList<Decimal> outstandingSparkline;
    QList<Decimal> revenueSparkline;
    QList<Decimal> unbilledSparkline;
    std::optional<double> revenueMoMDelta;
    Decimal revenueThisMonth;
    QList<PipelineWeek> pipelineSeries;
    QList<OverdueClient> overdueClients;
    /// Invoices of the workspace in another currency than `currencyCode`, left out of every figure.
    qint64 leftOutInvoiceCount = 0;
    /// Until when the figures hold while the store stays as it was: the next midnight (days past
    /// due, weeks and months), the next due date, or the moment they were computed while an entry
    /// runs.
    QDateTime stableUntil;

    bool operator==(const InvoiceDashboardStats &) const = default;

    /// The money rule's symbol for `currencyCode`; the code itself when the table has none.
    QString currencySymbol() const;
    /// The amount in `currencyCode` as the user's locale writes money, exactly two decimals.
    QString formatCurrency(const Decimal &amount) const;
};
