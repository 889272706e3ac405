#include "localbackend/functions/AIChatFunction.h"

#include "localbackend/Database.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/ServerClock.h"
#include "localbackend/functions/ChatCompletionClient.h"
#include "localbackend/functions/ChatCompletionStream.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <limits>

Q_LOGGING_CATEGORY(lcAIChatFunction, "com.fernlake.Velto.LocalBackend.Chat")

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr int maxModelHistory = 10;
const QString chatDayFormat = u"yyyy-MM-dd"_s;

/// A refusal of the request, answered as it is.
struct ChatRefusal {
    HttpResponse response;
};

HttpResponse chatError(int status, const QString &message)
{
    return jsonReply(status, QJsonObject {{u"error"_s, message}});
}

QByteArray sseEvent(const QJsonObject &object)
{
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

/// Pieces of about three words, their spacing and line breaks kept.
QStringList chatPiecesOf(const QString &text)
{
    static const QRegularExpression word(u"\\S+\\s*"_s);
    QStringList pieces;
    QString piece;
    int words = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        piece += it.next().captured();
        if (++words == 3) {
            pieces.append(std::exchange(piece, QString()));
            words = 0;
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

QJsonObject chatToolCallEvent(const QString &id, const QJsonObject &arguments)
{
    return {{u"type"_s, u"tool_call"_s}, {u"id"_s, id}, {u"name"_s, chatReportTool.toString()},
        {u"arguments"_s, arguments}};
}

const QList<QPair<QByteArray, QByteArray>> chatStreamHeaders {
    {"Content-Type", "text/event-stream"}, {"Cache-Control", "no-cache"}};

} // namespace

struct AIChatFunction::Exchange {
    HttpResponder responder;
    QString question;
    QString model;
    QJsonArray history;
    ChatAnswer composed;
    ChatData data;
    std::optional<ChatCalendar> calendar;
    QString refusal;
    bool started = false;
    ChatCompletionStream *stream = nullptr;
};

AIChatFunction::AIChatFunction(const FunctionServices &services)
    : m_services(services)
    , m_model(services.settings, this)
    , m_network(new QNetworkAccessManager(this))
{
}

AIChatFunction::~AIChatFunction() = default;

void AIChatFunction::handle(FunctionCall &call, HttpResponder responder)
{
    const std::optional<AuthContext> caller
        = m_services.auth.contextForToken(call.request.header("x-auth-token"));
    if (!caller || !caller->isUser()) {
        responder.send(chatError(401, u"Not authenticated"_s));
        return;
    }
    auto exchange = std::make_shared<Exchange>(Exchange {responder});
    QString workspaceId;
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    QTimeZone zone = QTimeZone::utc();
    try {
        const QJsonObject body = call.body.toObject();
        if (!call.body.isObject())
            throw ChatRefusal {chatError(400, u"The body must be a JSON object"_s)};
        exchange->question = body.value(u"message"_s).toString().trimmed();
        if (exchange->question.isEmpty())
            throw ChatRefusal {chatError(400, u"message is required"_s)};
        const QUuid workspace = QUuid::fromString(body.value(u"workspace_id"_s).toString());
        if (workspace.isNull())
            throw ChatRefusal {chatError(400, u"workspace_id is not a valid id"_s)};
        workspaceId = workspace.toString(QUuid::WithoutBraces);
        if (body.contains(u"timezone"_s)) {
            zone = QTimeZone(body.value(u"timezone"_s).toString().toUtf8());
            if (!zone.isValid())
                throw ChatRefusal {chatError(400, u"timezone is not a known time zone"_s)};
        }
        if (body.value(u"locale"_s).isString())
            locale = QLocale(body.value(u"locale"_s).toString());
        exchange->model = body.value(u"model"_s).toString();
        const QJsonValue history = body.value(u"conversation_history"_s);
        if (!history.isUndefined() && !history.isArray())
            throw ChatRefusal {chatError(400, u"conversation_history must be an array"_s)};
        for (const QJsonValue &item : history.toArray()) {
            const QJsonObject message = item.toObject();
            if (!message.value(u"role"_s).isString() || !message.value(u"content"_s).isString())
                throw ChatRefusal {chatError(400, u"conversation_history holds role and content texts"_s)};
            const QString role = message.value(u"role"_s).toString();
            if (role == u"user"_s || role == u"assistant"_s)
                exchange->history.append(
                    QJsonObject {{u"role"_s, role}, {u"content"_s, message.value(u"content"_s)}});
        }
        if (!RowAccessPolicy::isMember(m_services.db, workspaceId, caller->userId))
            throw ChatRefusal {chatError(403, u"You are not a member of this workspace"_s)};
    } catch (const ChatRefusal &refusal) {
        responder.send(refusal.response);
        return;
    }

    const QDateTime now = ServerClock::now();
    exchange->calendar.emplace(zone, locale, now);
    exchange->refusal = ChatAnswers::refusal(locale);
    // The names first: the question may name a client or project.
    exchange->data = ChatData::read(m_services.db, workspaceId, caller->userId, now.toMSecsSinceEpoch(),
        std::numeric_limits<qint64>::max());
    const ChatIntent intent = ChatIntent::classify(
        exchange->question, *exchange->calendar, exchange->data.clientNames, exchange->data.projectNames);
    // Every period the answers name lies within this month and the last; unbilled time and the
    // model's figures look further back.
    const bool readAll = intent.kind == ChatIntent::Kind::Unbilled || m_model.isConfigured();
    const ChatPeriod lastMonth = exchange->calendar->period(ChatCalendar::Unit::Month, -1);
    const ChatPeriod lastWeek = exchange->calendar->period(ChatCalendar::Unit::Week, -1);
    const qint64 since
        = std::min(exchange->calendar->startMs(lastMonth), exchange->calendar->startMs(lastWeek));
    exchange->data = ChatData::read(m_services.db, workspaceId, caller->userId, now.toMSecsSinceEpoch(),
        readAll ? std::nullopt : std::optional(since));
    exchange->composed = ChatAnswers::answer(intent, exchange->data, *exchange->calendar);
    if (intent.kind == ChatIntent::Kind::OutOfScope)
        exchange->composed = {exchange->refusal, true, std::nullopt};
    if (m_model.isConfigured())
        askModel(exchange);
    else
        streamComposed(exchange);
}

void AIChatFunction::streamComposed(std::shared_ptr<Exchange> exchange)
{
    exchange->responder.beginStream(200, chatStreamHeaders);
    exchange->started = true;
    if (exchange->composed.refusal) {
        exchange->responder.writeChunk(
            sseEvent({{u"type"_s, u"scope_refusal"_s}, {u"content"_s, exchange->composed.text}}));
        exchange->responder.writeChunk("data: [DONE]\n\n");
        exchange->responder.endStream();
        return;
    }
    writePieces(exchange, chatPiecesOf(exchange->composed.text));
}

void AIChatFunction::writePieces(std::shared_ptr<Exchange> exchange, QStringList pieces)
{
    HttpResponder &responder = exchange->responder;
    if (!responder.isConnected())
        return;
    if (!pieces.isEmpty()) {
        responder.writeChunk(sseEvent({{u"content"_s, pieces.takeFirst()}}));
        QTimer::singleShot(m_services.settings.chatPieceDelayMs, this,
            [this, exchange, pieces] { writePieces(exchange, pieces); });
        return;
    }
    if (exchange->composed.reportArguments)
        responder.writeChunk(sseEvent(chatToolCallEvent(
            u"call_"_s + QUuid::createUuid().toString(QUuid::Id128), *exchange->composed.reportArguments)));
    responder.writeChunk("data: [DONE]\n\n");
    responder.endStream();
}

std::optional<QJsonObject> AIChatFunction::acceptedReportArguments(const StreamedToolCall &call)
{
    if (call.name != chatReportTool)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(call.arguments.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject())
        return std::nullopt;
    static const QStringList keys {u"client_name"_s, u"project_name"_s, u"start_date"_s, u"end_date"_s};
    QJsonObject accepted;
    const QJsonObject arguments = parsed.object();
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (!keys.contains(it.key()) || !it.value().isString())
            return std::nullopt;
        if (!it.value().toString().trimmed().isEmpty())
            accepted.insert(it.key(), it.value().toString().trimmed());
    }
    for (const QString &day : {u"start_date"_s, u"end_date"_s}) {
        if (!QDate::fromString(accepted.value(day).toString(), chatDayFormat).isValid())
            return std::nullopt;
    }
    return accepted;
}

void AIChatFunction::askModel(std::shared_ptr<Exchange> exchange)
{
    const QString system
        = u"You are Nelo, the assistant inside Velto, a time tracker. Answer only questions about the "
          u"person's Velto data, features, settings and workflows, from the figures below; never invent "
          u"figures. When a question is outside that scope, answer with exactly this text and nothing "
          u"else: %1\nWhen the person asks for a report, call %2 with the client or project name and the "
          u"period's first and last day (yyyy-MM-dd). Write short answers with inline Markdown (bold) only: "
          u"no headings, lists or tables.\n\nFigures: %3"_s.arg(exchange->refusal, chatReportTool,
              QString::fromUtf8(QJsonDocument(ChatAnswers::figures(exchange->data, *exchange->calendar))
                                    .toJson(QJsonDocument::Compact)));
    QJsonArray messages {QJsonObject {{u"role"_s, u"system"_s}, {u"content"_s, system}}};
    QJsonArray history = exchange->history;
    // The program sends the question as the history's last message too.
    if (!history.isEmpty() && history.last().toObject().value(u"role"_s) == u"user"_s
        && history.last().toObject().value(u"content"_s).toString().trimmed() == exchange->question)
        history.removeLast();
    while (history.size() > maxModelHistory)
        history.removeFirst();
    for (const QJsonValue &message : history)
        messages.append(message);
    messages.append(QJsonObject {{u"role"_s, u"user"_s}, {u"content"_s, exchange->question}});
    const QJsonObject dayText {{u"type"_s, u"string"_s}, {u"description"_s, u"yyyy-MM-dd"_s}};
    const QJsonArray tools {QJsonObject {{u"type"_s, u"function"_s},
        {u"function"_s,
            QJsonObject {{u"name"_s, chatReportTool.toString()},
                {u"description"_s, u"Opens Velto's report form with a client or project and a period."_s},
                {u"parameters"_s,
                    QJsonObject {{u"type"_s, u"object"_s},
                        {u"properties"_s,
                            QJsonObject {{u"client_name"_s, QJsonObject {{u"type"_s, u"string"_s}}},
                                {u"project_name"_s, QJsonObject {{u"type"_s, u"string"_s}}},
                                {u"start_date"_s, dayText}, {u"end_date"_s, dayText}}},
                        {u"required"_s, QJsonArray {u"start_date"_s, u"end_date"_s}}}}}}}};

    exchange->stream = new ChatCompletionStream(m_services.settings, m_network, this);
    ChatCompletionStream::Handlers handlers;
    std::weak_ptr<Exchange> weak = exchange;
    handlers.piece = [weak](const QString &piece) {
        const auto exchange = weak.lock();
        if (!exchange)
            return;
        if (!exchange->responder.isConnected()) {
            exchange->stream->abort();
            exchange->stream->deleteLater();
            return;
        }
        if (!exchange->started) {
            exchange->responder.beginStream(200, chatStreamHeaders);
            exchange->started = true;
        }
        exchange->responder.writeChunk(sseEvent({{u"content"_s, piece}}));
    };
    handlers.finished = [this, exchange](bool failed, const std::vector<StreamedToolCall> &calls) {
        exchange->stream->deleteLater();
        std::optional<QJsonObject> report;
        QString callId;
        for (const StreamedToolCall &call : calls) {
            if (const auto accepted = acceptedReportArguments(call); accepted && !report) {
                report = accepted;
                callId
                    = call.id.isEmpty() ? u"call_"_s + QUuid::createUuid().toString(QUuid::Id128) : call.id;
            } else if (!call.name.isEmpty() || !call.arguments.isEmpty()) {
                qCWarning(lcAIChatFunction) << "dropped a tool call of the model:" << call.name.left(64);
            }
        }
        if (!exchange->started) {
            if (failed || !report) {
                // Nothing reached the person yet: the composed answer stands in.
                streamComposed(exchange);
                return;
            }
            exchange->responder.beginStream(200, chatStreamHeaders);
            exchange->started = true;
        }
        if (failed) {
            exchange->responder.abortStream();
            return;
        }
        if (report)
            exchange->responder.writeChunk(sseEvent(chatToolCallEvent(callId, *report)));
        exchange->responder.writeChunk("data: [DONE]\n\n");
        exchange->responder.endStream();
    };
    exchange->stream->start(m_model.modelFor(exchange->model), messages, tools, std::move(handlers));
}

void registerAIChatFunction(FunctionRegistry &registry)
{
    auto chat = registry.keep(std::make_shared<AIChatFunction>(registry.services()));
    AIChatFunction *function = chat.get();
    registry.add(u"ai-chat"_s,
        [function](FunctionCall &call, HttpResponder responder) { function->handle(call, responder); });
}

} // namespace localbackend
