#include "localbackend/PhoenixFrame.h"

#include "platform/foundation/ExactJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString compact(const QJsonDocument &doc)
{
    // Rows carry numeric columns digit for digit, as REST answers do.
    return QString::fromUtf8(
        ExactJson::serialize(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object())));
}

} // namespace

std::optional<PhoenixFrame::Version> PhoenixFrame::versionFor(const QString &vsn)
{
    if (vsn.isEmpty() || vsn == u"1.0.0"_s)
        return Version::V1;
    if (vsn == u"2.0.0"_s)
        return Version::V2;
    return std::nullopt;
}

std::optional<PhoenixMessage> PhoenixFrame::decode(Version version, const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    PhoenixMessage message;
    if (version == Version::V2) {
        const QJsonArray frame = doc.array();
        if (!doc.isArray() || frame.size() != 5 || !frame.at(2).isString() || !frame.at(3).isString())
            return std::nullopt;
        message.joinRef = frame.at(0);
        message.ref = frame.at(1);
        message.topic = frame.at(2).toString();
        message.event = frame.at(3).toString();
        message.payload = frame.at(4).toObject();
        return message;
    }
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    if (object.contains(u"join_ref"_s))
        message.joinRef = object.value(u"join_ref"_s);
    if (object.contains(u"ref"_s))
        message.ref = object.value(u"ref"_s);
    message.topic = object.value(u"topic"_s).toString();
    message.event = object.value(u"event"_s).toString();
    message.payload = object.value(u"payload"_s).toObject();
    return message;
}

QString PhoenixFrame::encode(Version version, const PhoenixMessage &message)
{
    if (version == Version::V2) {
        return compact(QJsonDocument(
            QJsonArray {message.joinRef, message.ref, message.topic, message.event, message.payload}));
    }
    // Version 1 has no join_ref on the wire.
    return compact(QJsonDocument(QJsonObject {{u"topic"_s, message.topic}, {u"event"_s, message.event},
        {u"payload"_s, message.payload}, {u"ref"_s, message.ref}}));
}

} // namespace localbackend
