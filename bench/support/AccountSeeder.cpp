#include "support/AccountSeeder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QUrlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

/// Rows per request: about half a megabyte of entries, well inside the backend's request size.
constexpr int batchRows = 2000;
constexpr int linesPerInvoice = 3;
const QStringList words {u"Design"_s, u"Review"_s, u"Research"_s, u"Support"_s, u"Planning"_s, u"Audit"_s,
    u"Copy"_s, u"Build"_s, u"Launch"_s, u"Migration"_s, u"Testing"_s, u"Workshop"_s};
const QStringList colors {u"#007AFF"_s, u"#AF52DE"_s, u"#34C759"_s, u"#FF9500"_s, u"#FF2D55"_s, u"#5AC8FA"_s,
    u"#FFCC00"_s, u"#8E8E93"_s};

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString wireTime(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

/// Months between the month of `day` and the month of `today`.
int monthsBack(const QDate &day, const QDate &today)
{
    return (today.year() - day.year()) * 12 + today.month() - day.month();
}

struct InvoicePlan {
    int months = 0;
    int perMonth = 0;
    /// The invoice of a client in a month back, or -1.
    int index(int monthBack, int client, int clients) const
    {
        if (monthBack < 0 || monthBack >= months)
            return -1;
        const int q = ((client - monthBack * perMonth) % clients + clients) % clients;
        const int i = monthBack * perMonth + q;
        return q < perMonth ? i : -1;
    }
    /// A month back whose invoices are drafts (0), sent and not yet due (1), or older (paid, or
    /// unpaid and overdue for every fourth).
    static QString status(int i, int monthBack)
    {
        if (monthBack == 0)
            return u"draft"_s;
        if (monthBack == 1)
            return u"sent"_s;
        return i % 4 == 0 ? u"sent"_s : u"paid"_s;
    }
};

} // namespace

AccountSeeder::AccountSeeder(QUrl url, QByteArray anonKey)
    : m_url(std::move(url))
    , m_anonKey(std::move(anonKey))
{
}

QUuid AccountSeeder::rowId(const char *kind, int n)
{
    static const QUuid space = QUuid::fromString(u"6f1c2d8e-5b7a-4c1e-9d3f-2a4b6c8d0e1f"_s);
    return QUuid::createUuidV5(space, QByteArray(kind) + '-' + QByteArray::number(n));
}

QDateTime AccountSeeder::entryStart(int n, int count, int days, const QDate &today)
{
    // Evenly over the days, the day's entries six minutes apart from 07:00 UTC.
    const qint64 perDay = (qint64(count) + days - 1) / days;
    const int day = int(n / perDay);
    const int slot = int(n % perDay);
    return QDateTime(today.addDays(day - days + 1), QTime(7, 0), QTimeZone::utc())
        .addSecs(qint64(slot) * 360);
}

std::optional<QByteArray> AccountSeeder::request(const QByteArray &method, const QString &path,
    const QByteArray &body, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QUrl url = m_url;
    const qsizetype query = path.indexOf(u'?');
    url.setPath(url.path() + path.left(query));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));
    QNetworkRequest request(url);
    request.setRawHeader("apikey", m_anonKey);
    request.setRawHeader("Authorization", "Bearer " + (m_token.isEmpty() ? m_anonKey : m_token));
    request.setRawHeader("Content-Type", "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(120000);
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300) {
        m_error = u"%1 %2: %3 %4"_s.arg(QString::fromLatin1(method), path)
                      .arg(status)
                      .arg(QString::fromUtf8(answer.left(400)));
        return std::nullopt;
    }
    return answer;
}

bool AccountSeeder::signIn(const QString &email, const QString &password)
{
    const QByteArray body
        = QJsonDocument(QJsonObject {{u"email"_s, email}, {u"password"_s, password}}).toJson();
    const std::optional<QByteArray> answer = request("POST", u"/auth/v1/token?grant_type=password"_s, body);
    if (!answer)
        return false;
    const QJsonObject session = QJsonDocument::fromJson(*answer).object();
    m_token = session.value(u"access_token"_s).toString().toUtf8();
    m_userId = session.value(u"user"_s).toObject().value(u"id"_s).toString();
    const std::optional<QByteArray> workspaces
        = request("GET", u"/rest/v1/workspaces?select=id&owner_id=eq."_s + m_userId, {});
    if (!workspaces)
        return false;
    m_workspaceId = QJsonDocument::fromJson(*workspaces).array().at(0).toObject().value(u"id"_s).toString();
    if (m_workspaceId.isEmpty())
        m_error = u"the account owns no workspace"_s;
    return !m_workspaceId.isEmpty();
}

bool AccountSeeder::insert(const QString &table, const QJsonArray &rows)
{
    for (qsizetype first = 0; first < rows.size(); first += batchRows) {
        QJsonArray batch;
        for (qsizetype i = first; i < std::min<qsizetype>(rows.size(), first + batchRows); ++i)
            batch.append(rows.at(i));
        if (!request("POST", u"/rest/v1/"_s + table, QJsonDocument(batch).toJson(QJsonDocument::Compact),
                {{"Prefer", "return=minimal"}}))
            return false;
    }
    return true;
}

QList<QJsonObject> AccountSeeder::readAll(const QString &table, const QString &filter)
{
    // By id from the last one read: an offset deep into a large table would sort it again each page.
    constexpr int page = 1000;
    QList<QJsonObject> rows;
    QString after;
    for (;;) {
        const QString from = after.isEmpty() ? QString() : u"&id=gt."_s + after;
        const std::optional<QByteArray> answer = request("GET",
            u"/rest/v1/%1?select=*&order=id&limit=%2&%3%4"_s.arg(table).arg(page).arg(filter, from), {});
        if (!answer)
            return {};
        const QJsonArray read = QJsonDocument::fromJson(*answer).array();
        for (const QJsonValue &row : read)
            rows.append(row.toObject());
        if (read.size() < page)
            return rows;
        after = rows.last().value(u"id"_s).toString();
    }
}

bool AccountSeeder::seed(const AccountSize &size)
{
    QElapsedTimer took;
    took.start();
    const QDate today = QDate::currentDate();
    const QJsonValue workspace = m_workspaceId;
    const QJsonValue user = m_userId;

    QJsonArray clients;
    for (int i = 0; i < size.clients; ++i) {
        QJsonObject client {{u"id"_s, idText(rowId("client", i))}, {u"workspace_id"_s, workspace},
            {u"name"_s, u"Client %1 %2"_s.arg(i, 3, 10, QChar(u'0')).arg(words.at(i % words.size()))},
            {u"default_rate"_s, QString::number(60 + (i % 8) * 10)}, {u"email"_s, QJsonValue::Null}};
        // Every fifth client has no address: it cannot be reminded.
        if (i % 5 != 0)
            client.insert(u"email"_s, u"billing@client%1.test"_s.arg(i));
        clients.append(client);
    }
    QJsonArray projects;
    for (int i = 0; i < size.projects; ++i) {
        projects.append(QJsonObject {{u"id"_s, idText(rowId("project", i))}, {u"workspace_id"_s, workspace},
            {u"client_id"_s, idText(rowId("client", i % size.clients))},
            {u"name"_s, u"Project %1 %2"_s.arg(i, 4, 10, QChar(u'0')).arg(words.at((i / 3) % words.size()))},
            {u"color_hex"_s, colors.at(i % colors.size())}});
    }
    QJsonArray tasks;
    for (int i = 0; i < size.tasks; ++i) {
        QJsonObject task {{u"id"_s, idText(rowId("task", i))}, {u"workspace_id"_s, workspace},
            {u"project_id"_s, idText(rowId("project", i % size.projects))}, {u"user_id"_s, user},
            {u"name"_s, u"%1 %2"_s.arg(words.at(i % words.size())).arg(i, 5, 10, QChar(u'0'))},
            {u"estimated_hours"_s, QJsonValue::Null}};
        if (i % 3 == 0)
            task.insert(u"estimated_hours"_s, 4 + i % 20);
        tasks.append(task);
    }
    if (!insert(u"clients"_s, clients) || !insert(u"projects"_s, projects) || !insert(u"tasks"_s, tasks))
        return false;
    std::printf("seeded %d clients, %d projects, %d tasks in %.1f s\n", size.clients, size.projects,
        size.tasks, double(took.elapsed()) / 1000);

    // Each month back but the current one invoices a share of the clients; the entries of a client's
    // invoiced month are billed to that invoice.
    InvoicePlan plan;
    plan.months = std::max(1, (size.days + 29) / 30);
    plan.perMonth = std::min(size.clients, (size.invoices + plan.months - 1) / plan.months);
    QJsonArray invoices;
    QJsonArray lines;
    QJsonArray payments;
    for (int i = 0; i < size.invoices; ++i) {
        const int monthBack = i / plan.perMonth;
        const int client = (monthBack * plan.perMonth + i % plan.perMonth) % size.clients;
        const QString status = InvoicePlan::status(i, monthBack);
        const QDate issued = QDate(today.year(), today.month(), 1).addMonths(-monthBack + 1);
        const QDateTime issuedAt(monthBack == 0 ? today.addDays(-2) : issued, QTime(9, 0), QTimeZone::utc());
        const QDateTime dueAt = issuedAt.addDays(30);
        const int rate = 60 + (client % 8) * 10;
        const int hours = 8 + i % 17;
        QJsonObject invoice {{u"id"_s, idText(rowId("invoice", i))}, {u"workspace_id"_s, workspace},
            {u"client_id"_s, idText(rowId("client", client))}, {u"status"_s, status},
            {u"invoice_number"_s, monthBack == 0 ? QString() : QString::number(1000 + i)},
            {u"issued_at"_s, wireTime(issuedAt)}, {u"due_at"_s, wireTime(dueAt)},
            {u"subtotal"_s, QString::number(rate * hours * linesPerInvoice)},
            {u"total"_s, QString::number(rate * hours * linesPerInvoice)}};
        invoices.append(invoice);
        for (int line = 0; line < linesPerInvoice; ++line) {
            lines.append(QJsonObject {{u"id"_s, idText(rowId("line", i * linesPerInvoice + line))},
                {u"invoice_id"_s, idText(rowId("invoice", i))},
                {u"description"_s, u"%1 — %2"_s.arg(words.at((i + line) % words.size()), u"month's work"_s)},
                {u"quantity"_s, QString::number(hours)}, {u"rate"_s, QString::number(rate)},
                {u"amount"_s, QString::number(rate * hours)},
                {u"project_name"_s, u"Project %1"_s.arg((client + line * size.clients) % size.projects)}});
        }
        if (status == u"paid"_s) {
            payments.append(QJsonObject {{u"id"_s, idText(rowId("payment", i))},
                {u"invoice_id"_s, idText(rowId("invoice", i))},
                {u"amount"_s, QString::number(rate * hours * linesPerInvoice)},
                {u"paid_at"_s, wireTime(dueAt.addDays(-(i % 20)))},
                {u"payment_method"_s, u"bank_transfer"_s}});
        }
    }
    if (!insert(u"invoices"_s, invoices) || !insert(u"invoice_line_items"_s, lines)
        || !insert(u"invoice_payments"_s, payments))
        return false;
    std::printf("seeded %d invoices, %lld lines, %lld payments in %.1f s\n", size.invoices,
        static_cast<long long>(lines.size()), static_cast<long long>(payments.size()),
        double(took.elapsed()) / 1000);

    QJsonArray entries;
    for (int n = 0; n < size.entries; ++n) {
        // Recent days keep to fewer tasks, as work does.
        const int task = int((qint64(n) * 7919 + (n / 97) * 31) % size.tasks);
        const int client = (task % size.projects) % size.clients;
        const QDateTime start = entryStart(n, size.entries, size.days, today);
        QJsonObject entry {{u"id"_s, idText(rowId("entry", n))}, {u"user_id"_s, user},
            {u"workspace_id"_s, workspace}, {u"task_id"_s, idText(rowId("task", task))},
            {u"project_id"_s, idText(rowId("project", task % size.projects))},
            {u"started_at"_s, wireTime(start)}, {u"ended_at"_s, wireTime(start.addSecs(300))},
            {u"duration_seconds"_s, 300}, {u"note"_s, n % 3 ? u"Entry %1"_s.arg(n) : QString()},
            {u"is_billable"_s, n % 10 != 0}, {u"billing_status"_s, u"unbilled"_s},
            {u"invoice_id"_s, QJsonValue::Null}};
        const int monthBack = monthsBack(start.date(), today);
        if (const int invoice = plan.index(monthBack, client, size.clients);
            invoice >= 0 && invoice < size.invoices && monthBack > 0 && n % 10 != 0) {
            entry.insert(u"invoice_id"_s, idText(rowId("invoice", invoice)));
            entry.insert(u"billing_status"_s,
                InvoicePlan::status(invoice, monthBack) == u"paid"_s ? u"paid"_s : u"invoiced"_s);
        }
        entries.append(entry);
    }
    if (!insert(u"time_entries"_s, entries))
        return false;
    std::printf("seeded %d time entries in %.1f s\n", size.entries, double(took.elapsed()) / 1000);

    QJsonArray reports;
    QString body;
    for (int paragraph = 0; paragraph < 12; ++paragraph)
        body += u"## Section %1\n\nHours went mostly to design and review work; the busiest client took a "
                u"third of the week, and two projects are near their estimates.\n\n"_s.arg(paragraph + 1);
    for (int i = 0; i < size.aiReports; ++i) {
        const QDate end = today.addDays(-(i * size.days) / std::max(1, size.aiReports));
        reports.append(QJsonObject {{u"id"_s, idText(rowId("report", i))}, {u"workspace_id"_s, workspace},
            {u"user_id"_s, user}, {u"report_type"_s, i % 3 ? u"user"_s : u"workspace"_s},
            {u"title"_s, u"Week of %1"_s.arg(end.addDays(-6).toString(Qt::ISODate))}, {u"content"_s, body},
            {u"summary"_s, u"A steady week across the busiest clients."_s},
            {u"date_start"_s, end.addDays(-6).toString(Qt::ISODate)},
            {u"date_end"_s, end.toString(Qt::ISODate)}, {u"model_used"_s, u"velto-local"_s},
            {u"created_at"_s, wireTime(QDateTime(end, QTime(18, 0), QTimeZone::utc()))}});
    }
    if (!insert(u"ai_reports"_s, reports))
        return false;
    std::printf(
        "seeded %d AI reports; the account took %.1f s\n", size.aiReports, double(took.elapsed()) / 1000);
    std::fflush(stdout);
    return true;
}
