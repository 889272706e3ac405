#include "team/WebhookAddress.h"

#include "team/TeamRecords.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace WebhookAddress {

bool isValidHttps(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

bool isZapierHook(const QString &address)
{
    return address.contains(zapierCatchHookHost, Qt::CaseInsensitive);
}

QString displayTitle(const QString &address)
{
    return isZapierHook(address) ? u"Zapier Zap"_s : address;
}

QString eventSummary(const QStringList &events)
{
    QStringList titles;
    for (const QString &event : events)
        titles.append(webhookEventTitle(event));
    return titles.join(u", "_s);
}

} // namespace WebhookAddress
