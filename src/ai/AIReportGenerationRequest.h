#pragma once

#include "models/AIReportType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

/// The parameters of one report generation. Whoever builds one sets every field; a null
/// `workspaceId` stands for "no workspace selected", which the request check refuses.
struct AIReportGenerationRequest {
    QUuid workspaceId;
    AIReportType reportType = AIReportType::User;
    QDateTime dateStart;
    QDateTime dateEnd;
    /// Absent: the backend's default model.
    std::optional<QString> model;
    QString timezone;
    bool privacyMode = false;
    bool deepAnalysis = false;
    bool hideFinancials = false;
    std::optional<QString> locale;
    /// The generation's time budget; absent leaves it to the backend.
    std::optional<qint64> timeoutSeconds;
    /// Ask for a background job answered with a job id.
    bool asyncMode = false;
    std::optional<QUuid> clientId;
    std::optional<QString> clientName;
    std::optional<QUuid> projectId;
    std::optional<QString> projectName;
    int templateVersion = 1;

    bool operator==(const AIReportGenerationRequest &other) const = default;
};

/// The report the assistant proposes, waiting for the generation sheet to take it over.
struct NeloReportPreset {
    std::optional<QString> clientName;
    std::optional<QString> projectName;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;

    bool operator==(const NeloReportPreset &other) const = default;
};

/// The latest rate-limit state the backend gave.
struct RateLimitInfo {
    std::optional<qint64> retryAfterSeconds;
    std::optional<QDateTime> resetAt;
    /// Generations left: only ever set to 0 here, otherwise carried over.
    std::optional<qint64> remaining;
    bool isRateLimited = false;

    bool operator==(const RateLimitInfo &other) const = default;
};
