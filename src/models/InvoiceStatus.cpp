#include "models/InvoiceStatus.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

QString rawValue(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::Draft:
        return u"draft"_s;
    case InvoiceStatus::Sent:
        return u"sent"_s;
    case InvoiceStatus::Paid:
        return u"paid"_s;
    }
    return u"draft"_s;
}

std::optional<InvoiceStatus> invoiceStatusFromRaw(QStringView raw)
{
    for (InvoiceStatus status : allInvoiceStatuses) {
        if (raw == rawValue(status))
            return status;
    }
    return std::nullopt;
}

size_t qHash(InvoiceStatus status, size_t seed) noexcept
{
    return qHash(rawValue(status), seed);
}
