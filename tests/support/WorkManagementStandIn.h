#pragma once

// The person at the local backend's work-management consent page, for tests that connect Asana or
// Linear through the real service and the stand-in.
#include "AwaitBlocking.h"
#include "platform/supabase/HttpTransport.h"
#include "workmanagement/WorkManagementService.h"

#include <QNetworkAccessManager>
#include <QUrlQuery>

namespace WorkManagementStandIn {

/// Opens the consent page as a browser does (no API key), answers "allow" or "deny", and returns
/// where the browser is sent: the callback URL with a code, or with an error.
inline QUrl answerConsent(const QUrl &page, const QString &action)
{
    QNetworkAccessManager network;
    HttpTransport transport(&network);
    HttpRequest show;
    show.url = page;
    if (awaitBlocking(transport.send(show)).status != 200)
        return {};
    HttpRequest answer;
    answer.method = "POST";
    answer.url = QUrl(page.toString(QUrl::RemoveQuery));
    answer.setHeader("Content-Type", "application/x-www-form-urlencoded");
    answer.body = "state="
        + QUrl::toPercentEncoding(QUrlQuery(page).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))
        + "&action=" + action.toUtf8();
    return QUrl(QString::fromUtf8(awaitBlocking(transport.send(answer)).header("Location")));
}

/// Connects the provider through the service, as the person would; true once it is connected.
inline bool connect(WorkManagementService &service, WorkManagementProvider provider)
{
    const QUrl page = awaitBlocking(service.startConnection(provider));
    awaitBlocking(service.completeCallback(answerConsent(page, QStringLiteral("allow"))));
    return service.isConnected(provider);
}

} // namespace WorkManagementStandIn
