#pragma once

#include "estimates/EstimateDigest.h"

#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>

class SupabaseClient;

/// What the digest is asked about.
struct EstimateDigestRequest {
    std::optional<QUuid> workspaceId;
    QString projectName;
    QString estimateText;
    /// The sheet's work categories, sent as name and system key.
    std::vector<ProjectEstimateCategoryBudget> categories;
};

/// Posts estimate text to the backend's "digest-estimate" function. The function checks the user
/// itself from "X-Auth-Token": "Authorization" carries the public key. Throws EstimateIngestError.
namespace EstimateDigestClient {

inline constexpr std::chrono::milliseconds defaultTimeout {45000};

QCoro::Task<EstimateAIDigest> request(QPointer<SupabaseClient> client, EstimateDigestRequest request,
    std::chrono::milliseconds timeout = defaultTimeout);

/// The compact JSON body of a request.
QByteArray requestBody(const EstimateDigestRequest &request);

} // namespace EstimateDigestClient
