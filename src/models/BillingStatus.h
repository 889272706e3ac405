#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// Where a time entry stands in billing. Stored on the entry as its raw text.
enum class BillingStatus {
    Unbilled,
    Invoiced,
    Paid,
    NonBillable,
};

/// Every case, in declaration order.
inline constexpr std::array<BillingStatus, 4> allBillingStatuses {
    BillingStatus::Unbilled, BillingStatus::Invoiced, BillingStatus::Paid, BillingStatus::NonBillable};

/// "unbilled", "invoiced", "paid", "nonBillable".
QString rawValue(BillingStatus status);
/// Exact, case-sensitive: any text other than the four raw values gives nothing.
std::optional<BillingStatus> billingStatusFromRaw(QStringView raw);

size_t qHash(BillingStatus status, size_t seed = 0) noexcept;
