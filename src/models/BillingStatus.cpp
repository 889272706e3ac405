#include "models/BillingStatus.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString rawValue(BillingStatus status)
{
    switch (status) {
    case BillingStatus::Unbilled:
        return u"unbilled"_s;
    case BillingStatus::Invoiced:
        return u"invoiced"_s;
    case BillingStatus::Paid:
        return u"paid"_s;
    case BillingStatus::NonBillable:
        return u"nonBillable"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<BillingStatus> billingStatusFromRaw(QStringView raw)
{
    for (BillingStatus status : allBillingStatuses) {
        if (raw == rawValue(status))
            return status;
    }
    return std::nullopt;
}

size_t qHash(BillingStatus status, size_t seed) noexcept
{
    return qHash(rawValue(status), seed);
}
