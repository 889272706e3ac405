#include "platform/updates/UpdaterService.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUpdates, "com.fernlake.Velto.Updates")

namespace {
constexpr int feedTimeoutMs = 15000;
constexpr qint64 maxFeedBytes = 64 * 1024;
} // namespace

UpdaterService::UpdaterService(QUrl feedUrl, QVersionNumber currentVersion, QObject *parent)
    : QObject(parent)
    , m_feedUrl(std::move(feedUrl))
    , m_currentVersion(std::move(currentVersion))
    , m_network(new QNetworkAccessManager(this))
{
}

void UpdaterService::checkForUpdates()
{
    if (m_state == State::Checking)
        return;
    if (m_feedUrl.isEmpty()) {
        finish(State::NotConfigured, u"Software updates are not configured for this build."_s);
        return;
    }
    if (!UpdateFeed::isAcceptableFeedUrl(m_feedUrl)) {
        qCWarning(lcUpdates) << "[Updates] Feed refused: it must be https";
        finish(State::NotConfigured, u"Software updates are not configured for this build."_s);
        return;
    }
    finish(State::Checking, u"Checking for updates…"_s);

    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(feedTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            qCWarning(lcUpdates) << "[Updates] Feed request failed; status" << status << reply->error();
            finish(State::Failed, u"Velto could not check for updates. Try again later."_s);
            return;
        }
        const std::optional<UpdateFeedEntry> entry = UpdateFeed::parse(reply->readAll());
        if (!entry) {
            qCWarning(lcUpdates) << "[Updates] Feed answer not understood";
            finish(State::Failed, u"Velto could not check for updates. Try again later."_s);
            return;
        }
        if (entry->version > m_currentVersion) {
            finish(State::UpdateAvailable,
                u"Velto %1 is available. You have %2."_s.arg(
                    entry->version.toString(), m_currentVersion.toString()),
                entry->releasePage);
        } else {
            finish(State::UpToDate,
                u"Velto %1 is the newest version available."_s.arg(m_currentVersion.toString()));
        }
    });
}

void UpdaterService::openReleasePage()
{
    if (m_state == State::UpdateAvailable)
        QDesktopServices::openUrl(m_releasePage);
}

void UpdaterService::finish(State state, const QString &message, const QUrl &releasePage)
{
    m_state = state;
    m_message = message;
    m_releasePage = releasePage;
    Q_EMIT stateChanged();
}
