#pragma once

#include <QString>
#include <QTest>

#include <sqlite3.h>

/// Runs raw SQL on a closed store file, to shape a fixture the models cannot make themselves
/// (an older schema, a damaged row). Fails the calling test on an SQLite error.
inline void execSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(result == SQLITE_OK, qPrintable(message));
}
