#include "localbackend/AuthService.h"
#include "localbackend/FunctionRegistry.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RowAccessPolicy.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace localbackend {

namespace {

constexpr qsizetype digestMaxCharacters = 200000;
constexpr double digestCategoryConfidence = 0.95;

HttpResponse digestError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

// A figure in hours, then optionally an amount after a currency sign further along the line.
const QString digestFigures
    = u"(?<hours>(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?)\\s*(?:hours?|hrs?|h)\\b"
      u"(?:.*?(?<sign>[$€£])\\s*(?<amount>(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d{1,2})?))?"_s;

double digestValue(const QString &digits)
{
    return QString(digits).remove(u',').toDouble();
}

/// The figures of one matched line: hours, and the amount when the line names one.
void putFigures(QJsonObject &object, const QRegularExpressionMatch &match, const QString &hoursKey)
{
    object.insert(hoursKey, digestValue(match.captured(u"hours"_s)));
    if (!match.captured(u"amount"_s).isEmpty())
        object.insert(u"amount"_s, digestValue(match.captured(u"amount"_s)));
}

/// "<category>: <n> h [amount]" lines become categories; "- <text> <n> h" lines tasks, filed under
/// the first sent category their text names, else Other. The currency follows the first sign.
QJsonObject composeDigest(const QString &text, const QStringList &categoryNames)
{
    QJsonArray categories;
    QJsonArray tasks;
    QString currency;
    const QString named = digestFigures;
    static const QRegularExpression taskLine(u"^[-*•]\\s*(?<name>.+?)\\s+"_s + named,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (currency.isEmpty()) {
            if (line.contains(u'€'))
                currency = u"EUR"_s;
            else if (line.contains(u'£'))
                currency = u"GBP"_s;
            else if (line.contains(u'$'))
                currency = u"USD"_s;
        }
        bool matchedCategory = false;
        for (const QString &name : categoryNames) {
            const QRegularExpression categoryLine(
                u"^"_s + QRegularExpression::escape(name) + u"\\s*:\\s*"_s + named,
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
            const QRegularExpressionMatch match = categoryLine.match(line);
            if (!match.hasMatch())
                continue;
            QJsonObject category {{u"name"_s, name}, {u"confidence"_s, digestCategoryConfidence}};
            putFigures(category, match, u"hours"_s);
            categories.append(category);
            matchedCategory = true;
            break;
        }
        if (matchedCategory)
            continue;
        const QRegularExpressionMatch match = taskLine.match(line);
        if (!match.hasMatch())
            continue;
        const QString taskName = match.captured(u"name"_s).trimmed();
        QString categoryName = u"Other"_s;
        for (const QString &name : categoryNames) {
            if (taskName.contains(name, Qt::CaseInsensitive)) {
                categoryName = name;
                break;
            }
        }
        QJsonObject task {
            {u"name"_s, taskName}, {u"category"_s, categoryName}, {u"keywords"_s, QJsonArray {}}};
        putFigures(task, match, u"estimated_hours"_s);
        tasks.append(task);
    }
    return QJsonObject {{u"currency"_s, currency.isEmpty() ? u"USD"_s : currency},
        {u"categories"_s, categories}, {u"tasks"_s, tasks}};
}

} // namespace

// "digest-estimate": reads the caller from "X-Auth-Token" (the bearer is the public key), checks
// the workspace membership and answers a deterministic digest of the estimate text.
void registerDigestEstimate(FunctionRegistry &registry)
{
    AuthService &auth = registry.services().auth;
    registry.add(u"digest-estimate"_s, [&auth](FunctionCall &call, HttpResponder responder) {
        const std::optional<AuthContext> caller = auth.contextForToken(call.request.header("x-auth-token"));
        if (!caller || !caller->isUser()) {
            responder.send(digestError(401, u"Unauthorized"_s));
            return;
        }
        if (!call.body.isObject()) {
            responder.send(digestError(400, u"The body must be a JSON object"_s));
            return;
        }
        const QJsonObject body = call.body.toObject();
        const QUuid workspace = QUuid::fromString(body.value(u"workspace_id"_s).toString());
        const QString text = body.value(u"estimate_text"_s).toString();
        if (workspace.isNull() || !body.value(u"estimate_text"_s).isString()) {
            responder.send(digestError(400, u"workspace_id and estimate_text are required"_s));
            return;
        }
        if (!RowAccessPolicy::isMember(call.db, workspace.toString(QUuid::WithoutBraces), caller->userId)) {
            responder.send(digestError(403, u"You are not a member of this workspace"_s));
            return;
        }
        if (text.size() > digestMaxCharacters) {
            responder.send(digestError(413, u"The estimate text is longer than 200000 characters"_s));
            return;
        }
        QStringList names;
        for (const QJsonValue &category : body.value(u"categories"_s).toArray()) {
            const QString name = category.toObject().value(u"name"_s).toString().trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
        responder.send(jsonReply(200, QJsonObject {{u"digest"_s, composeDigest(text, names)}}));
    });
}

} // namespace localbackend
