#pragma once

#include "backend/ReleaseFlagKey.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

/// One row of get_enabled_features_for_context.
struct RemoteReleaseFlagState {
    QString featureKey;
    bool enabled = false;
    QString source;
    std::optional<QString> defaultState;
    std::optional<QString> reason;

    /// Throws SupabaseError (decoding) when a required key is missing or a value has the wrong type.
    static RemoteReleaseFlagState fromJson(const QJsonObject &json);
    /// Every row, or throws for the first unreadable one: one bad row makes the answer unreadable.
    static QList<RemoteReleaseFlagState> listFromJson(const QJsonValue &json);

    friend bool operator==(const RemoteReleaseFlagState &, const RemoteReleaseFlagState &) = default;
};

/// What the backend decided for one known feature; the texts are the backend's and carry no meaning here.
struct ReleaseFlagDecision {
    ReleaseFlagKey key = ReleaseFlagKey::AsanaIntegration;
    bool enabled = false;
    QString source;
    std::optional<QString> defaultState;
    std::optional<QString> reason;

    /// None for a row whose key is not one of the known features.
    static std::optional<ReleaseFlagDecision> fromRemote(const RemoteReleaseFlagState &row);

    friend bool operator==(const ReleaseFlagDecision &, const ReleaseFlagDecision &) = default;
};
