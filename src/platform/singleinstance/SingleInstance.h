#pragma once

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

/// Keeps one running instance per user: a second launch hands its URLs, and requests of its
/// command line, to the running instance over a local socket that only the same user can reach,
/// then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary, ///< this process listens; later launches hand over to it
        HandedOver, ///< another instance runs and took the URLs; this process should exit
        Unavailable ///< neither listening nor handing over worked; run alone
    };
    Q_ENUM(Role)

    /// @p serverName is a socket path (or a name Qt places in its own folder); @p urlScheme
    /// is the only scheme passed on, compared without regard to case as URL schemes are.
    SingleInstance(QString serverName, QString urlScheme, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// A socket in the user's runtime folder, which only that user can enter.
    static QString defaultServerName(const QString &applicationId);

    /// The arguments that are URLs of @p urlScheme, in order.
    static QStringList urlArguments(const QStringList &arguments, const QString &urlScheme);

    /// `requests` travel as they are, beside the URLs, for the running instance to read.
    Role claim(const QStringList &urls, const QJsonArray &requests = {}, int timeoutMs = 2000);

Q_SIGNALS:
    /// A URL as it was written: QUrl would lower-case its scheme and host.
    void urlReceived(const QString &url);
    /// A second launch's command-line requests, in its order; after its URLs.
    void requestsReceived(const QJsonArray &requests);
    /// A second launch without a URL or request: the user wants to see the program.
    void activationRequested();

private:
    bool handOver(const QStringList &urls, const QJsonArray &requests, int timeoutMs);
    bool listen();
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    void deliver(const QByteArray &payload);

    QString m_serverName;
    QString m_urlScheme;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
