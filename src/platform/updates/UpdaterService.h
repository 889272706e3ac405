#pragma once

#include "platform/updates/UpdateFeed.h"

#include <QObject>
#include <QUrl>
#include <QVersionNumber>

class QNetworkAccessManager;

/// "Check for Updates…": asks the configured feed for the newest release and, when it is newer,
/// offers to open its page. It never downloads or runs anything; off without a feed.
class UpdaterService : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QUrl releasePage READ releasePage NOTIFY stateChanged)
public:
    enum class State { Idle, NotConfigured, Checking, UpToDate, UpdateAvailable, Failed };
    Q_ENUM(State)

    UpdaterService(QUrl feedUrl, QVersionNumber currentVersion, QObject *parent = nullptr);

    State state() const { return m_state; }
    QString message() const { return m_message; }
    QUrl releasePage() const { return m_releasePage; }

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openReleasePage();

Q_SIGNALS:
    void stateChanged();

private:
    void finish(State state, const QString &message, const QUrl &releasePage = {});

    QUrl m_feedUrl;
    QVersionNumber m_currentVersion;
    QNetworkAccessManager *m_network;
    State m_state = State::Idle;
    QString m_message;
    QUrl m_releasePage;
};
