#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QDateTime>

#include <optional>

/// The size of the account a benchmark builds: a small agency after a few years.
struct AccountSize {
    int clients = 300;
    int projects = 2000;
    int tasks = 10000;
    int entries = 100000;
    int days = 3 * 365;
    int invoices = 5000;
    int aiReports = 500;
};

/// Writes an account's data through the backend's REST interface as its owner signs in and would
/// write it: clients, projects, tasks, time entries over `days` up to today, invoices with their lines
/// and payments (entries of an invoiced month billed to it), AI reports. Rows go up in large batches.
/// Ids are derived from their kind and number, so a second writer (a store filled with the same
/// account) names the same rows. Blocks in its own event loop: a backend in the same thread serves.
class AccountSeeder {
public:
    AccountSeeder(QUrl url, QByteArray anonKey);

    /// Signs in with a password; false on failure, with the answer in `error()`.
    bool signIn(const QString &email, const QString &password);
    /// Writes the account into the signed-in owner's first workspace; false with `error()` on failure.
    bool seed(const AccountSize &size);

    /// Every row of a table the signed-in owner reads, with a PostgREST filter ("user_id=eq.…"), page
    /// by page; empty with `error()` on failure.
    QList<QJsonObject> readAll(const QString &table, const QString &filter);

    QString userId() const { return m_userId; }
    QString workspaceId() const { return m_workspaceId; }
    QString error() const { return m_error; }

    /// The id of the n-th row of a kind ("client", "project", "task", "entry", "invoice", …).
    static QUuid rowId(const char *kind, int n);
    /// When the n-th of `count` entries over `days` days up to `today` starts, in UTC.
    static QDateTime entryStart(int n, int count, int days, const QDate &today);

private:
    /// Answers the body, or a null value on failure (with `m_error`).
    std::optional<QByteArray> request(const QByteArray &method, const QString &path, const QByteArray &body,
        const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    bool insert(const QString &table, const QJsonArray &rows);

    QUrl m_url;
    QByteArray m_anonKey;
    QNetworkAccessManager m_network;
    QByteArray m_token;
    QString m_userId;
    QString m_workspaceId;
    QString m_error;
};
