#pragma once

#include "platform/webauth/WebAuthenticationSession.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

/// Opens the sign-in page in the system browser and waits for the callback URL, which the
/// program's single-instance URL intake passes to handleCallback().
class BrowserWebAuthenticationSession : public QObject, public WebAuthenticationSession {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    /// The opener defaults to QDesktopServices::openUrl.
    explicit BrowserWebAuthenticationSession(QObject *parent = nullptr, UrlOpener opener = {});

    QCoro::Task<QUrl> authenticate(const QUrl &url, const QString &callbackScheme) override;

    /// True when a sign-in was waiting for a URL of this scheme and takes it.
    bool handleCallback(const QUrl &url);
    void cancel() override;
    bool isWaiting() const { return m_waitingScheme.has_value(); }

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

Q_SIGNALS:
    void finished();

private:
    UrlOpener m_opener;
    std::optional<QString> m_waitingScheme;
    std::optional<QUrl> m_callback;
    bool m_cancelled = false;
    std::chrono::milliseconds m_timeout {std::chrono::minutes(10)};
};
