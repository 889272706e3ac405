#pragma once

#include "clients/ClientDayHours.h"
#include "money/MoneyText.h"
#include "platform/foundation/Decimal.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

/// One client's figures for the clients screen: hours, billable revenue, what was invoiced and is
/// still owed, progress per active project and the hours of the last 30 days.
struct ClientDashboardStats {
    struct ProjectProgress {
        QUuid projectId;
        QString projectName;
        QString projectColorHex;
        /// The sum of its tasks' estimates; absent when no task carries one.
        std::optional<double> estimatedHours;
        double actualHours = 0;
        bool operator==(const ProjectProgress &) const = default;
    };

    double totalHours = 0;
    /// In `currencyCode`: rates are the workspace's.
    Decimal billableRevenue;
    Decimal amountInvoiced;
    /// May be negative (overpaid).
    Decimal outstandingBalance;
    QString currencyCode = QStringLiteral("USD");
    /// The client's invoices in another currency, left out of invoiced and outstanding.
    int otherCurrencyInvoiceCount = 0;
    QList<ProjectProgress> projectProgresses;
    /// 30 days, oldest first, today last.
    QList<DayHours> dailyHours;

    /// An amount in the statistics' currency, two decimals, the symbol from the one table.
    QString formattedCurrency(const Decimal &amount, const QLocale &locale = QLocale()) const
    {
        return MoneyText::format(amount, currencyCode, locale);
    }

    bool operator==(const ClientDashboardStats &) const = default;
};
