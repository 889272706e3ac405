#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

/// The stored status of an invoice. Overdue is never stored: Invoice::isOverdue derives it.
enum class InvoiceStatus {
    Draft,
    Sent,
    Paid,
};

inline constexpr std::array<InvoiceStatus, 3> allInvoiceStatuses {
    InvoiceStatus::Draft, InvoiceStatus::Sent, InvoiceStatus::Paid};

/// "draft", "sent", "paid".
QString rawValue(InvoiceStatus status);
/// Exact, case-sensitive: any other text gives nothing.
std::optional<InvoiceStatus> invoiceStatusFromRaw(QStringView raw);

size_t qHash(InvoiceStatus status, size_t seed = 0) noexcept;
