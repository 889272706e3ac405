#pragma once

#include "ai/views/screen/sheets/ShareExpiration.h"
#include "platform/store/ModelRef.h"
#include "sync/SessionScope.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AIReport;
class Clock;
class ModelContext;
class SupabaseClient;

/// The sharing sheet of one report: the link's lifetime, the request for a token, the link built
/// from it, copying it and handing it to the mail program. The token lives only here and in the
/// link; nothing is stored, synced or logged.
class AIReportSharingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sheets presenter")
    Q_PROPERTY(QString title READ title NOTIFY reportChanged)
    Q_PROPERTY(QString dateRange READ dateRange NOTIFY reportChanged)
    Q_PROPERTY(bool canShare READ canShare NOTIFY reportChanged)
    Q_PROPERTY(QString createTooltip READ createTooltip NOTIFY reportChanged)
    Q_PROPERTY(QStringList expirationTitles READ expirationTitles CONSTANT)
    Q_PROPERTY(int expirationIndex READ expirationIndex WRITE setExpirationIndex NOTIFY expirationChanged)
    Q_PROPERTY(bool includeSummary READ includeSummary WRITE setIncludeSummary NOTIFY includeSummaryChanged)
    Q_PROPERTY(bool isGeneratingLink READ isGeneratingLink NOTIFY stateChanged)
    Q_PROPERTY(QString shareError READ shareError NOTIFY stateChanged)
    Q_PROPERTY(QString shareLink READ shareLinkText NOTIFY stateChanged)
    Q_PROPERTY(bool showCopiedToast READ showCopiedToast NOTIFY showCopiedToastChanged)

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    AIReportSharingModel(ModelContext *context, AIReport *report, SupabaseClient *client,
        SessionScope scope = {}, QObject *parent = nullptr);

    QString title() const;
    QString dateRange() const;
    /// The backend holds the report: it has its row id and is marked synced.
    bool canShare() const;
    QString createTooltip() const;
    QStringList expirationTitles() const;
    int expirationIndex() const;
    void setExpirationIndex(int index);
    ShareExpiration expiration() const { return m_expiration; }
    bool includeSummary() const { return m_includeSummary; }
    void setIncludeSummary(bool include);
    bool isGeneratingLink() const { return m_generating; }
    QString shareError() const { return m_error; }
    const QUrl &shareLink() const { return m_link; }
    QString shareLinkText() const { return m_link.toString(QUrl::FullyEncoded); }
    bool showCopiedToast() const { return m_showCopiedToast; }

    /// Asks the backend for a token and builds the link; one request at a time.
    Q_INVOKABLE void createShareLink();
    /// Puts the link on the clipboard and shows "Link copied to clipboard" for a while.
    Q_INVOKABLE void copyToClipboard();
    /// Opens the desktop's mail program with the link in the message.
    Q_INVOKABLE void shareByEmail();
    Q_INVOKABLE void close();

    /// Tests open links without a desktop, and time the confirmation on a clock they move.
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }
    void setCopiedToastMs(int ms) { m_copiedToastMs = ms; }
    void setClock(const Clock *clock) { m_clock = clock; }

Q_SIGNALS:
    void reportChanged();
    void expirationChanged();
    void includeSummaryChanged();
    void stateChanged();
    void showCopiedToastChanged();
    void closeRequested();

private:
    void finish(const QUrl &link, const QString &error);
    void setCopiedToast(bool shown);

    ModelRef<AIReport> m_report;
    QPointer<SupabaseClient> m_client;
    SessionScope m_scope;
    ShareExpiration m_expiration = ShareExpiration::SevenDays;
    bool m_includeSummary = true;
    bool m_generating = false;
    QString m_error;
    QUrl m_link;
    bool m_showCopiedToast = false;
    int m_copiedToastMs = 2000;
    const Clock *m_clock = nullptr;
    UrlOpener m_opener;
};
