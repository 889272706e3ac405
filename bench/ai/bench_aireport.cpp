// A year's team report over 50 000 entries, composed by the local backend's report function, paired
// with a bare SQLite aggregate of the same rows right before it. Budget: 300 ms for the report.
#include "localbackend/LocalBackend.h"
#include "localbackend/PasswordHasher.h"
#include "localbackend/functions/ReportComposer.h"
#include "support/Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

constexpr int entryCount = 50000;
constexpr int rounds = 7;

/// Five people of one workspace, 20 clients, 60 projects, 300 tasks and a year of entries.
ReportOptions seed(LocalBackend &backend)
{
    Database &db = backend.database();
    QStringList users;
    for (int i = 0; i < 5; ++i)
        users.append(backend.auth()
                         .store()
                         .createUser(u"person%1@example.com"_s.arg(i), PasswordHasher::hash(u"pw"_s, 1), {},
                             u"email"_s, true)
                         .id);
    ReportOptions options;
    options.userId = users.first();
    options.team = true;
    options.start = QDate(2025, 1, 1);
    options.end = QDate(2025, 12, 31);
    options.zone = QTimeZone("Europe/Berlin");
    inTransaction(db, [&] {
        options.workspaceId
            = db.query(u"INSERT INTO workspaces (name, owner_id) VALUES ('Studio', ?) RETURNING id"_s,
                    {users.first()})
                  .rows.first()
                  .first()
                  .toString();
        QStringList tasks;
        for (int c = 0; c < 20; ++c) {
            const QVariant client
                = db.query(u"INSERT INTO clients (workspace_id, name) VALUES (?, ?) RETURNING id"_s,
                        {options.workspaceId, u"Client %1"_s.arg(c)})
                      .rows.first()
                      .first();
            for (int p = 0; p < 3; ++p) {
                const QVariant project
                    = db.query(u"INSERT INTO projects (workspace_id, client_id, name, color_hex) "
                               u"VALUES (?, ?, ?, '#336699') RETURNING id"_s,
                            {options.workspaceId, client, u"Project %1-%2"_s.arg(c).arg(p)})
                          .rows.first()
                          .first();
                for (int t = 0; t < 5; ++t)
                    tasks.append(
                        db.query(u"INSERT INTO tasks (workspace_id, project_id, name) VALUES (?, ?, ?) "
                                 u"RETURNING id"_s,
                              {options.workspaceId, project, u"Task %1-%2-%3"_s.arg(c).arg(p).arg(t)})
                            .rows.first()
                            .first()
                            .toString());
            }
        }
        const QDateTime yearStart(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc());
        for (int i = 0; i < entryCount; ++i) {
            const QDateTime start = yearStart.addSecs(qint64(i) * 630);
            const int seconds = 600 + (i * 37) % 5400;
            db.query(
                u"INSERT INTO time_entries (user_id, workspace_id, task_id, started_at, ended_at, "
                u"duration_seconds, is_billable, hourly_rate, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {users.at(i % users.size()), options.workspaceId, tasks.at((i * 7) % tasks.size()),
                    start.toString(Qt::ISODateWithMs), start.addSecs(seconds).toString(Qt::ISODateWithMs),
                    seconds, i % 4 != 0, 85.5, u"Note %1"_s.arg(i)});
        }
    });
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"com.fernlake.Velto.*=false"_s);
    LocalBackendSettings settings;
    settings.anonKey = "bench-anon-key";
    settings.jwtSecret = "bench-secret-that-is-long-enough-for-hs256";
    LocalBackend backend(settings);
    if (!backend.listen(0)) {
        std::fprintf(stderr, "backend did not start: %s\n", qPrintable(backend.errorString()));
        return 1;
    }
    const ReportOptions options = seed(backend);
    Database &db = backend.database();

    std::vector<double> reportMs, readMs, bareMs;
    qsizetype contentSize = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer bare;
        bare.start();
        // The same rows, summed per project by SQLite alone.
        const SqlRows sums
            = db.query(u"SELECT t.project_id, sum(te.duration_seconds), count(*) FROM time_entries te "
                       u"LEFT JOIN tasks t ON t.id = te.task_id WHERE te.workspace_id = ? AND "
                       u"te.ended_at IS NOT NULL GROUP BY t.project_id"_s,
                {options.workspaceId});
        bareMs.push_back(double(bare.nsecsElapsed()) / 1e6);
        QElapsedTimer composed;
        composed.start();
        const ReportData data = ReportData::read(db, options);
        readMs.push_back(double(composed.nsecsElapsed()) / 1e6);
        const ComposedReport report = ReportComposer::compose(data, options);
        reportMs.push_back(double(composed.nsecsElapsed()) / 1e6);
        contentSize = report.content().size() + sums.rows.size();
    }
    const double report = median(reportMs);
    const double bareSum = median(bareMs);
    std::printf(
        "year team report over %d entries: %.1f ms (budget 300 ms; %.1f ms reading the entries); bare "
        "SQLite aggregate %.1f ms; %.1f x (%lld characters)\n",
        entryCount, report, median(readMs), bareSum, report / bareSum, qlonglong(contentSize));
    return report < 300 ? 0 : 1;
}
