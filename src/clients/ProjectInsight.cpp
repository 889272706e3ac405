#include "clients/ProjectInsight.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDateTime &insightReferenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

std::optional<QStringList> insightTexts(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

QString capitalisedStatus(const QString &status)
{
    QStringList words = QString(status).replace(u'_', u' ').split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

} // namespace

std::optional<ProjectAIInsight> ProjectAIInsight::fromJson(const QJsonObject &json)
{
    const QJsonValue status = json.value(u"status"_s);
    const QJsonValue summary = json.value(u"summary"_s);
    if (!status.isString() || !summary.isString())
        return std::nullopt;
    const auto risks = insightTexts(json.value(u"risks"_s));
    const auto derailments = insightTexts(json.value(u"derailments"_s));
    const auto recommendations = insightTexts(json.value(u"recommendations"_s));
    const auto questions = insightTexts(json.value(u"questions"_s));
    if (!risks || !derailments || !recommendations || !questions)
        return std::nullopt;
    return ProjectAIInsight {
        status.toString(), summary.toString(), *risks, *derailments, *recommendations, *questions};
}

QJsonObject ProjectAIInsight::toJson() const
{
    return {{u"status"_s, status}, {u"summary"_s, summary}, {u"risks"_s, QJsonArray::fromStringList(risks)},
        {u"derailments"_s, QJsonArray::fromStringList(derailments)},
        {u"recommendations"_s, QJsonArray::fromStringList(recommendations)},
        {u"questions"_s, QJsonArray::fromStringList(questions)}};
}

ProjectInsightStatus ProjectInsightStatus::of(const QString &status)
{
    if (status == u"on_track"_s)
        return {u"On track"_s, u"check-circle"_s, u"green"_s};
    if (status == u"watch"_s)
        return {u"Watch"_s, u"warning"_s, u"orange"_s};
    if (status == u"over_budget"_s)
        return {u"Over budget"_s, u"warning-octagon"_s, u"red"_s};
    if (status == u"needs_estimate"_s)
        return {u"Needs estimate"_s, u"question"_s, u"secondary"_s};
    return {capitalisedStatus(status), u"question"_s, u"secondary"_s};
}

QString ProjectAIInsightCache::key(const QUuid &projectId)
{
    return keyPrefix + projectId.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<ProjectAIInsightCache> ProjectAIInsightCache::decode(const QByteArray &data)
{
    const QJsonObject json = QJsonDocument::fromJson(data).object();
    const QJsonValue generatedAt = json.value(u"generatedAt"_s);
    if (!generatedAt.isDouble() || !json.value(u"insight"_s).isObject())
        return std::nullopt;
    std::optional<ProjectAIInsight> insight = ProjectAIInsight::fromJson(json.value(u"insight"_s).toObject());
    if (!insight)
        return std::nullopt;
    const QJsonValue figures = json.value(u"figures"_s);
    return ProjectAIInsightCache {std::move(*insight),
        insightReferenceDate().addMSecs(qint64(generatedAt.toDouble() * 1000.0)),
        figures.isObject() ? std::optional(figures.toObject()) : std::nullopt};
}

QByteArray ProjectAIInsightCache::encode() const
{
    const double seconds = double(insightReferenceDate().msecsTo(generatedAt)) / 1000.0;
    QJsonObject json {{u"insight"_s, insight.toJson()}, {u"generatedAt"_s, seconds}};
    if (figures)
        json.insert(u"figures"_s, *figures);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

bool ProjectAIInsightCache::predates(const QJsonObject &currentFigures) const
{
    if (!figures)
        return false;
    const auto tenths = [](const QJsonObject &from, const QString &key) {
        return std::llround(from.value(key).toDouble() * 10.0);
    };
    return tenths(*figures, u"estimated_hours"_s) != tenths(currentFigures, u"estimated_hours"_s)
        || tenths(*figures, u"actual_hours"_s) != tenths(currentFigures, u"actual_hours"_s);
}

bool ProjectAIInsightCache::isFresh(const QDateTime &now) const
{
    return generatedAt.addSecs(lifetimeSeconds) > now;
}
