#pragma once

#include <QString>
#include <QStringList>

/// The rules of a webhook's address and the texts derived from it.
namespace WebhookAddress {

/// The host of Zapier's catch hooks: an address holding it (any case) is a Zapier hook.
inline constexpr QLatin1StringView zapierCatchHookHost {"hooks.zapier.com"};

/// A URL with the scheme https (in any case) and a host.
bool isValidHttps(const QString &address);
bool isZapierHook(const QString &address);
/// "Zapier Zap" for a Zapier hook, else the address itself.
QString displayTitle(const QString &address);
/// The events' titles in stored order, joined by ", ".
QString eventSummary(const QStringList &events);

} // namespace WebhookAddress
