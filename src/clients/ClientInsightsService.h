#pragma once

#include "clients/ClientInsightsState.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

class BackgroundTask;
class SupabaseClient;

/// A client's AI insight from the backend function "client-insights": one request at a time (a
/// new one cancels the last), one text kept per client while the service lives, and the state the
/// card draws. A late answer (another client shown, or the request cancelled) changes nothing and
/// is not kept. Main thread only.
class ClientInsightsService : public QObject {
    Q_OBJECT
    /// "idle", "loading", "loaded" or "error".
    Q_PROPERTY(QString state READ stateName NOTIFY insightsStateChanged)
    /// The insight (loaded) or the message (error); empty otherwise.
    Q_PROPERTY(QString text READ stateText NOTIFY insightsStateChanged)
    /// The text shown was written before the client's projects, tasks, time or invoices changed.
    Q_PROPERTY(bool outdated READ isOutdated NOTIFY insightsStateChanged)

public:
    static constexpr std::chrono::milliseconds requestTimeout {30000};

    explicit ClientInsightsService(SupabaseClient *client, QObject *parent = nullptr);

    const ClientInsightsState &insightsState() const { return m_state; }
    /// The backend id of the client being fetched or shown.
    const std::optional<QUuid> &currentClientId() const { return m_currentClientId; }

    /// Shows the client's cached text unless forced; otherwise starts a request. Returns at once.
    void fetchInsights(const QUuid &clientId, const QUuid &workspaceId, bool forceRefresh);
    /// No client to ask for: cancels the request, forgets the current client, idle.
    void reset();
    /// The figures behind the client's kept text changed; none given: any client's may have.
    void markOutdated(const std::optional<QUuid> &clientId);
    bool isOutdated() const;
    /// One request. Throws ClientInsightsError.
    QCoro::Task<QString> requestInsights(QUuid clientId, QUuid workspaceId);

    /// For tests that wait for a time-out.
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

Q_SIGNALS:
    void insightsStateChanged();
    /// A request went out (tests count them).
    void requestStarted();

private:
    QString stateName() const { return m_state.name(); }
    QString stateText() const { return m_state.text; }
    void setState(const ClientInsightsState &state);
    void cancelFetch();

    QPointer<SupabaseClient> m_client;
    ClientInsightsState m_state;
    std::optional<QUuid> m_currentClientId;
    QHash<QUuid, QString> m_cache;
    QSet<QUuid> m_outdated;
    QPointer<BackgroundTask> m_fetchTask;
    std::chrono::milliseconds m_timeout = requestTimeout;
};
