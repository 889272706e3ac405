#pragma once

#include "platform/foundation/Decimal.h"
#include "tracking/views/summary/SummaryAggregation.h"

#include <QLocale>
#include <QString>

/// The texts of the summary cards and of the pending-upload bar.
namespace SummaryLabels {

/// "+1h30m", "-12m" or "≈" for a flat change; whole seconds of the absolute delta.
QString changeText(double delta, SummaryTrend trend);
/// The amount in its currency by the money rule, written as `locale` writes money.
QString amountText(const Decimal &amount, const QString &currencyCode, const QLocale &locale = QLocale());
/// "1 entry pending sync", "3 entries pending sync".
QString pendingCountText(qsizetype count);

} // namespace SummaryLabels
