#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

/// The backend's verdict on one project's delivery: a status, a summary and four short lists.
struct ProjectAIInsight {
    QString status;
    QString summary;
    QStringList risks;
    QStringList derailments;
    QStringList recommendations;
    QStringList questions;

    bool operator==(const ProjectAIInsight &) const = default;

    /// All six members are required; a list must hold texts only.
    static std::optional<ProjectAIInsight> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

/// How the card heads an insight's status.
struct ProjectInsightStatus {
    QString title;
    QString icon;
    /// "green", "orange", "red" or "secondary".
    QString tone;

    /// The four known statuses exactly; any other is shown capitalised with a question mark.
    static ProjectInsightStatus of(const QString &status);
};

/// One project's insight kept for a day: the data stored in the settings, with `generatedAt` as
/// seconds since 2001-01-01 UTC.
struct ProjectAIInsightCache {
    ProjectAIInsight insight;
    QDateTime generatedAt;
    /// The project's figures the verdict was asked with ("project" of the request); older
    /// entries have none.
    std::optional<QJsonObject> figures = std::nullopt;

    static inline const QString keyPrefix = QStringLiteral("com.fernlake.Velto.projectAIInsight.");
    static constexpr qint64 lifetimeSeconds = 86400;

    /// Upper-case hyphenated id after the prefix.
    static QString key(const QUuid &projectId);
    static std::optional<ProjectAIInsightCache> decode(const QByteArray &data);
    QByteArray encode() const;
    /// Younger than a day at `now`: a cache of exactly a day is stale.
    bool isFresh(const QDateTime &now) const;
    /// Whether the verdict was written for figures that now read otherwise: another estimate, or
    /// tracked hours that differ at the tenth of an hour the verdict quotes.
    bool predates(const QJsonObject &currentFigures) const;
};
