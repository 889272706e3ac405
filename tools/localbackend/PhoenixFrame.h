#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace localbackend {

/// One Phoenix channel message, whichever serializer carried it.
struct PhoenixMessage {
    QJsonValue joinRef = QJsonValue::Null;
    QJsonValue ref = QJsonValue::Null;
    QString topic;
    QString event;
    QJsonObject payload;
};

/// The two JSON serializers a Phoenix socket speaks, chosen by the `vsn` query parameter:
/// "1.0.0" sends objects {topic, event, payload, ref}; "2.0.0" sends arrays
/// [join_ref, ref, topic, event, payload].
class PhoenixFrame {
public:
    enum class Version { V1, V2 };

    /// The serializer a `vsn` asks for; an absent one is "1.0.0", an unknown one nullopt.
    static std::optional<Version> versionFor(const QString &vsn);
    static std::optional<PhoenixMessage> decode(Version version, const QString &text);
    static QString encode(Version version, const PhoenixMessage &message);
};

} // namespace localbackend
