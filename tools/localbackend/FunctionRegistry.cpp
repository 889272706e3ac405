#include "localbackend/FunctionRegistry.h"

#include "localbackend/ApiError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace localbackend {

using namespace Qt::StringLiterals;

FunctionRegistry::FunctionRegistry(Database &db, const SchemaRegistry &schema, AuthService &auth,
    const LocalBackendSettings &settings, std::function<void(const ChangeList &)> publish)
    : m_db(db)
    , m_schema(schema)
    , m_services {db, schema, auth, settings, std::move(publish)}
{
}

void FunctionRegistry::started()
{
    for (const auto &step : m_startSteps)
        step();
}

void FunctionRegistry::handle(const HttpRequest &request, const AuthContext &context, HttpResponder responder)
{
    const QString name = request.path.mid(QStringLiteral("/functions/v1/").size()).section(u'/', 0, 0);
    auto it = m_handlers.constFind(name);
    if (it == m_handlers.cend())
        throw ApiError::gateway(404, u"Requested function was not found"_s);
    QJsonValue body;
    if (!request.body.isEmpty() && request.header("content-type").startsWith("application/json")) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError)
            throw ApiError::gateway(400, u"Invalid JSON body"_s, error.errorString());
        body = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    FunctionCall call {m_db, m_schema, request, context, body};
    it.value()(call, responder);
}

} // namespace localbackend
