#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class AIReport;

/// One `ai_reports` row without its text, as the pull reads it. Dates stay text: they are read
/// with AIReportRemoteDates::parse where they are used.
struct RemoteAIReportMetadata {
    QUuid id;
    QUuid workspaceId;
    QUuid userId;
    QString reportType;
    QString title;
    QString dateStart;
    QString dateEnd;
    std::optional<QUuid> clientId;
    std::optional<QString> clientName;
    std::optional<QUuid> projectId;
    std::optional<QString> projectName;
    QString modelUsed;
    std::optional<qint64> generationMs;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<double> estimatedCost;
    std::optional<bool> isDeepAnalysis;
    std::optional<bool> privacyMode;
    std::optional<qint64> templateVersion;
    std::optional<bool> isArchived;
    QString createdAt;
    QString updatedAt;
    /// When the change the row holds was made, on the server's clock; none from a row without it.
    std::optional<QString> changedAt;
    /// When each field last changed, where the row's writers dated it.
    QHash<QString, QDateTime> fieldChangedAt;

    /// The 23 columns the pull asks for, comma-joined in field order.
    static QString columns();
    /// Throws RemoteDecodingError for a required key missing, null or mistyped.
    static RemoteAIReportMetadata fromJson(const QJsonValue &json);
};

/// A whole `ai_reports` row: the metadata with the report's text.
struct RemoteAIReport {
    RemoteAIReportMetadata metadata;
    QString content;
    std::optional<QString> summary;

    /// The 25 columns of a whole row, comma-joined in order.
    static QString columns();
    static RemoteAIReport fromJson(const QJsonValue &json);
};

/// The insert of one report: its local id becomes the row's id; days as "yyyy-MM-dd" in the
/// user's zone; absent figures as 0. Scope and kind (client, project, template version) travel
/// too, so the row says what the report covers.
struct RemoteAIReportInsertPayload {
    static QJsonObject fromReport(const AIReport &report);
};
