#include "workmanagement/WorkManagementCallback.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString firstPathComponent(const QUrl &url)
{
    const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

/// The first value of the name, percent-decoded; none when missing or without a value.
std::optional<QString> firstValue(const QUrlQuery &query, const QString &name)
{
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == name)
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

} // namespace

namespace WorkManagementCallback {

QUrl callbackURL()
{
    static const QUrl url(u"velto://work-management-callback"_s);
    return url;
}

QString makeCodeVerifier()
{
    std::array<quint32, 8> words {};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof(words))));
}

QString codeChallenge(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

bool isCallbackURL(const QUrl &url, const QUrl &callback)
{
    if (url.scheme() != callback.scheme())
        return false;
    const QString host = url.host();
    const QString otherHost = callback.host();
    if (host == otherHost)
        return true;
    const QString path = firstPathComponent(url);
    const QString otherPath = firstPathComponent(callback);
    return (!path.isEmpty() && path == otherHost) || (!otherPath.isEmpty() && otherPath == host);
}

std::optional<WorkManagementCallbackResult> result(const QUrl &url)
{
    if (!isCallbackURL(url, callbackURL()))
        return std::nullopt;
    const QUrlQuery query(url);
    const std::optional<WorkManagementProvider> provider
        = workManagementProviderFromRawValue(firstValue(query, u"wm_provider"_s).value_or(QString()));
    const std::optional<QString> status = firstValue(query, u"wm_status"_s);
    if (!provider || !status)
        return std::nullopt;
    return WorkManagementCallbackResult {*provider, *status, firstValue(query, u"wm_details"_s)};
}

std::optional<WorkManagementAuthorizationCallback> authorization(
    const QUrl &url, WorkManagementProvider pendingProvider, const QString &pendingCallbackURL)
{
    const QUrl stored(pendingCallbackURL, QUrl::StrictMode);
    if (!isCallbackURL(url, callbackURL()) || !stored.isValid() || !isCallbackURL(url, stored))
        return std::nullopt;
    const QUrlQuery query(url);
    WorkManagementAuthorizationCallback callback {pendingProvider, firstValue(query, u"code"_s),
        firstValue(query, u"state"_s), firstValue(query, u"error"_s)};
    if (!callback.code && !callback.error)
        return std::nullopt;
    return callback;
}

QString humanizedStatus(const QString &status)
{
    QStringList words = QString(status).replace(u'_', u' ').split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

} // namespace WorkManagementCallback
