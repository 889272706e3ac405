#pragma once

#include "clients/ProjectInsight.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class Settings;
class SupabaseClient;

/// The AI insight of the project a page shows, from "project-insights": the cached verdict (a
/// day old at most) or a new request, one at a time per project. Each project starts from no
/// insight, not loading, no error; an answer that arrives after the page moved on is cached under
/// its own project only. Main thread only.
class ProjectInsightService : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds requestTimeout {45000};
    /// The request body of the shown project; none when it has no workspace.
    using PayloadSource = std::function<std::optional<QJsonObject>()>;

    ProjectInsightService(
        SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent = nullptr);

    /// Shows another project (or the same one afresh): its state starts empty.
    void setProject(const QUuid &projectId, PayloadSource payload);
    /// The cached insight at once; a request when there is none or it is a day old.
    void load();
    /// A request unless one for this project runs.
    void refresh();

    const std::optional<ProjectAIInsight> &insight() const { return m_insight; }
    bool isLoading() const { return m_loading.contains(m_projectId); }
    const std::optional<QString> &error() const { return m_error; }
    /// The insight shown was cached for figures that have changed since.
    bool isOutdated() const { return m_outdated; }

    /// One request; throws ProjectInsightFailure.
    QCoro::Task<ProjectAIInsight> request(QJsonObject payload);
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    static QString noWorkspaceMessage();

Q_SIGNALS:
    void changed();
    /// A request went out (tests count them).
    void requestStarted();

private:
    void finish(
        const QUuid &projectId, std::optional<ProjectAIInsight> insight, std::optional<QString> error);

    QPointer<SupabaseClient> m_client;
    Settings *m_settings;
    const Clock *m_clock;
    QUuid m_projectId;
    PayloadSource m_payload;
    std::optional<ProjectAIInsight> m_insight;
    std::optional<QString> m_error;
    bool m_outdated = false;
    QSet<QUuid> m_loading;
    /// The figures each running request was sent with, kept with its answer.
    QHash<QUuid, QJsonObject> m_askedFigures;
    std::chrono::milliseconds m_timeout = requestTimeout;
};

/// Why a request failed, with the text the card shows.
class ProjectInsightFailure : public std::exception {
public:
    explicit ProjectInsightFailure(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
