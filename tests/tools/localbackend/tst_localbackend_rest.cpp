#include "LocalBackendFixture.h"

#include "localbackend/TableWriter.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using namespace localbackend;

class LocalBackendRestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void strictParseErrors_data();
    void strictParseErrors();
    void countRangeAndSingleObject();
    void contentRangeAndStatus_data();
    void contentRangeAndStatus();
    void readsAreCappedAtMaxRows();
    void upsertMergesAndIgnores();
    void aChangeIsNeverDatedPastTheWriteThatCarriedIt();
    void anInvoiceDeleteIsDatedWhenItWasMade_data();
    void anInvoiceDeleteIsDatedWhenItWasMade();
    void updateAndDeleteReturnRows();
    void constraintViolationsNameTheConstraint();
    void otherUsersRowsAreInvisibleAndUntouchable();
    void workspaceRolesLimitWrites();
    void badInputLeavesDataUnchanged();
    void embedsRelatedRows();
    void rpcRegistryChecksTheUserParameter();
    void restartKeepsThePortAndTheDataFile();

private:
    std::unique_ptr<LocalBackendFixture> f;
    QString token;
};

void LocalBackendRestTest::init()
{
    f = std::make_unique<LocalBackendFixture>();
    token = LocalBackendFixture::accessToken(f->signUp(u"owner@example.com"_s));
}

void LocalBackendRestTest::cleanup()
{
    f.reset();
}

void LocalBackendRestTest::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // titles, in order

    QTest::newRow("eq") << u"title=eq.Beta"_s << QStringList {u"Beta"_s};
    QTest::newRow("neq leaves out nulls too") << u"position=neq.2"_s << QStringList {u"Alpha"_s, u"Gamma"_s};
    QTest::newRow("gt on integers, not text")
        << u"position=gt.9&order=position"_s << QStringList {u"Gamma"_s};
    QTest::newRow("gte lte") << u"position=gte.2&position=lte.10&order=position"_s
                             << QStringList {u"Beta"_s, u"Gamma"_s};
    QTest::newRow("lt on numeric") << u"amount=lt.20"_s << QStringList {u"Alpha"_s};
    QTest::newRow("in with quotes") << u"title=in.(Alpha,\"Gamma\")&order=title"_s
                                    << QStringList {u"Alpha"_s, u"Gamma"_s};
    QTest::newRow("is null") << u"position=is.null"_s << QStringList {u"delta"_s};
    QTest::newRow("not is null") << u"position=not.is.null&order=title"_s
                                 << QStringList {u"Alpha"_s, u"Beta"_s, u"Gamma"_s};
    QTest::newRow("is true") << u"done=is.true"_s << QStringList {u"Beta"_s};
    QTest::newRow("eq false") << u"done=eq.false&order=title"_s
                              << QStringList {u"Alpha"_s, u"Gamma"_s, u"delta"_s};
    QTest::newRow("like is case-sensitive")
        << u"title=like.*a&order=title"_s << QStringList {u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"delta"_s};
    QTest::newRow("like prefix") << u"title=like.G*"_s << QStringList {u"Gamma"_s};
    QTest::newRow("ilike") << u"title=ilike.D*"_s << QStringList {u"delta"_s};
    QTest::newRow("or group") << u"or=(position.eq.1,title.eq.delta)&order=title"_s
                              << QStringList {u"Alpha"_s, u"delta"_s};
    QTest::newRow("or with nested and")
        << u"or=(and(done.is.true,position.eq.2),title.eq.Gamma)&order=title"_s
        << QStringList {u"Beta"_s, u"Gamma"_s};
    QTest::newRow("not.or") << u"not.or=(title.eq.Alpha,title.eq.Beta)&order=title"_s
                            << QStringList {u"Gamma"_s, u"delta"_s};
    QTest::newRow("timestamps in any offset")
        << u"due_at=gt.2024-03-01T11:30:00%2B01:00"_s << QStringList {u"Beta"_s};
    QTest::newRow("order desc nullsfirst")
        << u"order=position.desc.nullsfirst"_s << QStringList {u"delta"_s, u"Gamma"_s, u"Beta"_s, u"Alpha"_s};
    QTest::newRow("order asc puts nulls last")
        << u"order=position.asc"_s << QStringList {u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"delta"_s};
    QTest::newRow("limit offset") << u"order=title&limit=2&offset=1"_s << QStringList {u"Beta"_s, u"Gamma"_s};
}

void LocalBackendRestTest::filters()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    const QJsonArray rows {
        QJsonObject {{u"title"_s, u"Alpha"_s}, {u"position"_s, 1}, {u"amount"_s, 10.5}, {u"done"_s, false},
            {u"due_at"_s, u"2024-03-01T09:00:00Z"_s}},
        QJsonObject {{u"title"_s, u"Beta"_s}, {u"position"_s, 2}, {u"amount"_s, 20}, {u"done"_s, true},
            {u"due_at"_s, u"2024-03-01T12:00:00.250+00:00"_s}},
        QJsonObject {{u"title"_s, u"Gamma"_s}, {u"position"_s, 10}, {u"amount"_s, 30}, {u"done"_s, false},
            {u"due_at"_s, QJsonValue::Null}},
        QJsonObject {{u"title"_s, u"delta"_s}, {u"position"_s, QJsonValue::Null},
            {u"amount"_s, QJsonValue::Null}, {u"done"_s, false}, {u"due_at"_s, QJsonValue::Null}},
    };
    QCOMPARE(f->post(u"/rest/v1/notes"_s, rows, token).status, 201);
    const Reply reply = f->get(u"/rest/v1/notes?select=title&"_s + query, token);
    QCOMPARE(reply.status, 200);
    QStringList titles;
    for (const QJsonValue &row : reply.array())
        titles.append(row.toObject().value(u"title"_s).toString());
    if (!query.contains(u"order"_s))
        titles.sort();
    QCOMPARE(titles, expected);
}

void LocalBackendRestTest::strictParseErrors_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown column in select") << u"notes?select=id,nope"_s << 400 << u"42703"_s;
    QTest::newRow("unknown column in filter") << u"notes?nope=eq.1"_s << 400 << u"42703"_s;
    QTest::newRow("unknown operator") << u"notes?title=similar.x"_s << 400 << u"PGRST100"_s;
    QTest::newRow("missing operator") << u"notes?title=Alpha"_s << 400 << u"PGRST100"_s;
    QTest::newRow("bad is value") << u"notes?done=is.maybe"_s << 400 << u"PGRST100"_s;
    QTest::newRow("unbalanced or") << u"notes?or=(title.eq.a,position.eq.1"_s << 400 << u"PGRST100"_s;
    QTest::newRow("bad order modifier") << u"notes?order=title.sideways"_s << 400 << u"PGRST100"_s;
    QTest::newRow("order by unknown column") << u"notes?order=nope"_s << 400 << u"42703"_s;
    QTest::newRow("negative limit") << u"notes?limit=-1"_s << 400 << u"PGRST100"_s;
    QTest::newRow("value of the wrong type") << u"notes?position=eq.abc"_s << 400 << u"22P02"_s;
    QTest::newRow("bad uuid") << u"notes?id=eq.123"_s << 400 << u"22P02"_s;
    QTest::newRow("unknown table") << u"nope"_s << 404 << u"PGRST205"_s;
    QTest::newRow("auth table is not served") << u"auth_users"_s << 404 << u"PGRST205"_s;
    QTest::newRow("unknown embed") << u"notes?select=*,nope(*)"_s << 400 << u"PGRST200"_s;
}

void LocalBackendRestTest::strictParseErrors()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, code);
    const Reply reply = f->get(u"/rest/v1/"_s + query, token);
    QCOMPARE(reply.status, status);
    const QJsonObject body = reply.object();
    QCOMPARE(body.value(u"code"_s).toString(), code);
    QVERIFY(!body.value(u"message"_s).toString().isEmpty());
    QVERIFY(body.contains(u"details"_s));
    QVERIFY(body.contains(u"hint"_s));
}

void LocalBackendRestTest::countRangeAndSingleObject()
{
    QJsonArray rows;
    for (int i = 0; i < 5; ++i)
        rows.append(QJsonObject {{u"title"_s, u"n%1"_s.arg(i)}, {u"position"_s, i}});
    QCOMPARE(f->post(u"/rest/v1/notes"_s, rows, token).status, 201);

    const Reply page = f->get(u"/rest/v1/notes?select=position&order=position"_s, token,
        {{"Range", "1-2"}, {"Prefer", "count=exact"}});
    QCOMPARE(page.status, 206);
    QCOMPARE(page.header("content-range"), QByteArray("1-2/5"));
    QCOMPARE(page.array().size(), 2);
    QCOMPARE(page.array().first().toObject().value(u"position"_s).toInt(), 1);

    const Reply all = f->get(u"/rest/v1/notes?select=position"_s, token, {{"Prefer", "count=exact"}});
    QCOMPARE(all.status, 200);
    QCOMPARE(all.header("content-range"), QByteArray("0-4/5"));

    const Reply head
        = f->send("HEAD", u"/rest/v1/notes?position=gt.2"_s, {}, {{"Prefer", "count=exact"}}, token);
    QCOMPARE(head.header("content-range"), QByteArray("0-1/2"));

    const QList<QPair<QByteArray, QByteArray>> single {{"Accept", "application/vnd.pgrst.object+json"}};
    const Reply one = f->get(u"/rest/v1/notes?position=eq.3"_s, token, single);
    QCOMPARE(one.status, 200);
    QCOMPARE(one.object().value(u"title"_s).toString(), u"n3"_s);
    const Reply many = f->get(u"/rest/v1/notes"_s, token, single);
    QCOMPARE(many.status, 406);
    QCOMPARE(many.object().value(u"code"_s).toString(), u"PGRST116"_s);

    // A singular write that would touch several rows is refused and rolled back.
    const Reply refused = f->send("PATCH", u"/rest/v1/notes?position=lt.3"_s, R"({"done":true})",
        {{"Accept", "application/vnd.pgrst.object+json"}, {"Prefer", "return=representation"}}, token);
    QCOMPARE(refused.status, 406);
    QCOMPARE(f->get(u"/rest/v1/notes?done=is.true"_s, token).array().size(), 0);
}

void LocalBackendRestTest::contentRangeAndStatus_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentRange");
    // Five notes, positions 0 to 4. With a count, fewer rows than it are a 206 and an offset past
    // it a 416; without one every answer is a 200 with an unknown total.
    QTest::addRow("all, no count") << u"order=position"_s << false << 200 << QByteArray("0-4/*");
    QTest::addRow("page, no count") << u"offset=1&limit=2"_s << false << 200 << QByteArray("1-2/*");
    QTest::addRow("past the end, no count") << u"offset=6"_s << false << 200 << QByteArray("*/*");
    QTest::addRow("all, counted") << u"order=position"_s << true << 200 << QByteArray("0-4/5");
    QTest::addRow("page, counted") << u"offset=1&limit=2"_s << true << 206 << QByteArray("1-2/5");
    QTest::addRow("last rows, counted") << u"offset=3"_s << true << 206 << QByteArray("3-4/5");
    QTest::addRow("nothing matches, counted") << u"position=gt.10"_s << true << 200 << QByteArray("*/0");
    QTest::addRow("offset at the end, counted") << u"offset=5"_s << true << 206 << QByteArray("*/5");
    QTest::addRow("offset past the end, counted") << u"offset=6"_s << true << 416 << QByteArray("*/5");
}

void LocalBackendRestTest::contentRangeAndStatus()
{
    QFETCH(QString, query);
    QFETCH(bool, count);
    QFETCH(int, status);
    QFETCH(QByteArray, contentRange);
    QJsonArray rows;
    for (int i = 0; i < 5; ++i)
        rows.append(QJsonObject {{u"title"_s, u"n%1"_s.arg(i)}, {u"position"_s, i}});
    QCOMPARE(f->post(u"/rest/v1/notes"_s, rows, token).status, 201);

    QList<QPair<QByteArray, QByteArray>> headers;
    if (count)
        headers = {{"Prefer", "count=exact"}};
    const Reply reply = f->get(u"/rest/v1/notes?select=position&"_s + query, token, headers);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("content-range"), contentRange);
    if (status == 416) {
        QCOMPARE(reply.object().value(u"code"_s).toString(), u"PGRST103"_s);
        QCOMPARE(reply.object().value(u"details"_s).toString(),
            u"An offset of 6 was requested, but there are only 5 rows."_s);
    }
}

void LocalBackendRestTest::readsAreCappedAtMaxRows()
{
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.maxRows = 3;
    LocalBackendFixture capped(settings);
    const QString session = LocalBackendFixture::accessToken(capped.signUp(u"cap@example.com"_s));
    QJsonArray rows;
    for (int i = 0; i < 5; ++i)
        rows.append(QJsonObject {{u"title"_s, u"r%1"_s.arg(i)}, {u"position"_s, i}});
    QCOMPARE(capped.post(u"/rest/v1/notes"_s, rows, session).status, 201);
    const Reply first = capped.get(u"/rest/v1/notes?order=position"_s, session, {{"Prefer", "count=exact"}});
    QCOMPARE(first.array().size(), 3);
    QCOMPARE(first.header("content-range"), QByteArray("0-2/5"));
    const Reply rest = capped.get(u"/rest/v1/notes?order=position&offset=3&limit=10"_s, session);
    QCOMPARE(rest.array().size(), 2);
}

void LocalBackendRestTest::upsertMergesAndIgnores()
{
    const Reply created
        = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"One"_s}, {u"position"_s, 1}}, token,
            {{"Prefer", "return=representation"}});
    QCOMPARE(created.status, 201);
    const QString id = created.array().first().toObject().value(u"id"_s).toString();

    const QJsonArray batch {QJsonObject {{u"id"_s, id}, {u"title"_s, u"One"_s}, {u"position"_s, 7}},
        QJsonObject {{u"id"_s, u"5a1c8f9e-0000-4000-8000-000000000002"_s}, {u"title"_s, u"Two"_s},
            {u"position"_s, 2}}};
    const Reply merged = f->post(u"/rest/v1/notes?on_conflict=id"_s, batch, token,
        {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    QCOMPARE(merged.status, 201);
    QCOMPARE(merged.array().size(), 2);
    QCOMPARE(f->get(u"/rest/v1/notes?id=eq."_s + id, token)
                 .array()
                 .first()
                 .toObject()
                 .value(u"position"_s)
                 .toInt(),
        7);

    const Reply ignored = f->post(u"/rest/v1/notes"_s,
        QJsonObject {{u"id"_s, id}, {u"title"_s, u"One"_s}, {u"position"_s, 99}}, token,
        {{"Prefer", "resolution=ignore-duplicates,return=representation"}});
    QCOMPARE(ignored.status, 201);
    QCOMPARE(ignored.array().size(), 0);
    QCOMPARE(f->get(u"/rest/v1/notes?id=eq."_s + id, token)
                 .array()
                 .first()
                 .toObject()
                 .value(u"position"_s)
                 .toInt(),
        7);
    QCOMPARE(f->rowCount(u"notes"_s), 2);
}

// Devices date their changes on the server's clock through an estimate of the offset, so a date may
// lie ahead: the server keeps at most the write's own stamp, or a merge would take the row it already
// agreed on for a later write.
void LocalBackendRestTest::aChangeIsNeverDatedPastTheWriteThatCarriedIt()
{
    const QJsonObject session = f->signUp(u"dates@example.com"_s);
    const QString workspace = f->createWorkspace(session, u"Studio"_s);
    const QString owner = LocalBackendFixture::accessToken(session);
    const Reply created
        = f->post(u"/rest/v1/clients"_s, QJsonObject {{u"workspace_id"_s, workspace}, {u"name"_s, u"Acme"_s}},
            owner, {{"Prefer", "return=representation"}});
    QCOMPARE(created.status, 201);
    const QString id = created.array().first().toObject().value(u"id"_s).toString();
    const QString ahead = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs);
    // Many writes: a second reading of the clock differs from the stamp only across a millisecond.
    for (int i = 0; i < 60; ++i) {
        const QByteArray body = QJsonDocument(QJsonObject {{u"name"_s, u"Acme %1"_s.arg(i)},
                                                  {u"field_changed_at"_s, QJsonObject {{u"name"_s, ahead}}}})
                                    .toJson(QJsonDocument::Compact);
        const Reply written = f->send(
            "PATCH", u"/rest/v1/clients?id=eq."_s + id, body, {{"Prefer", "return=representation"}}, owner);
        QCOMPARE(written.status, 200);
        const QJsonObject row = written.array().first().toObject();
        const QDateTime stamp
            = QDateTime::fromString(row.value(u"updated_at"_s).toString(), Qt::ISODateWithMs);
        const QDateTime dated = QDateTime::fromString(
            row.value(u"field_changed_at"_s).toObject().value(u"name"_s).toString(), Qt::ISODateWithMs);
        QVERIFY2(stamp.isValid() && dated.isValid(), qPrintable(QString::fromUtf8(written.body)));
        QVERIFY2(dated <= stamp,
            qPrintable(u"write %1: name dated %2, row stamped %3"_s.arg(i).arg(
                dated.toString(Qt::ISODateWithMs), stamp.toString(Qt::ISODateWithMs))));
    }
}

// A delete sent with when it was made (offline, long before it arrives) is kept as made then, within
// the invoice's life: never before it was created, never later than now. A plain DELETE is now.
void LocalBackendRestTest::anInvoiceDeleteIsDatedWhenItWasMade_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<QString>("expected");
    QTest::addRow("made offline") << true << 10 << u"named"_s;
    QTest::addRow("named before the invoice was made") << true << 120 << u"created"_s;
    QTest::addRow("named ahead of the server") << true << -60 << u"now"_s;
    QTest::addRow("a plain delete") << false << 0 << u"now"_s;
}

void LocalBackendRestTest::anInvoiceDeleteIsDatedWhenItWasMade()
{
    QFETCH(bool, named);
    QFETCH(int, minutesAgo);
    QFETCH(QString, expected);
    const QJsonObject session = f->signUp(u"deletes@example.com"_s);
    const QString workspace = f->createWorkspace(session, u"Studio"_s);
    const QString owner = LocalBackendFixture::accessToken(session);
    const Reply created = f->post(u"/rest/v1/invoices"_s,
        QJsonObject {{u"workspace_id"_s, workspace},
            {u"client_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)}},
        owner, {{"Prefer", "return=representation"}});
    QCOMPARE(created.status, 201);
    const QString id = created.array().first().toObject().value(u"id"_s).toString();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QDateTime createdAt = start.addSecs(-3600);
    f->backend().database().query(
        u"UPDATE invoices SET created_at = ? WHERE id = ?"_s, {createdAt.toString(Qt::ISODateWithMs), id});
    const QDateTime madeAt = start.addSecs(-60 * minutesAgo);
    if (named) {
        const QJsonObject call {
            {u"p_invoice_id"_s, id}, {u"p_deleted_at"_s, madeAt.toString(Qt::ISODateWithMs)}};
        const Reply deleted = f->post(u"/rest/v1/rpc/delete_invoice"_s, call, owner);
        QCOMPARE(deleted.status, 200);
        QCOMPARE(deleted.array().size(), 1);
        // Already gone: nothing more to delete, and the date stays.
        QCOMPARE(f->post(u"/rest/v1/rpc/delete_invoice"_s, call, owner).array().size(), 0);
    } else {
        QCOMPARE(f->send("DELETE", u"/rest/v1/invoices?id=eq."_s + id, {}, {}, owner).status, 204);
    }
    const QDateTime end = QDateTime::currentDateTimeUtc();
    QCOMPARE(f->rowCount(u"invoices"_s), 0);
    const QJsonArray kept
        = f->get(u"/rest/v1/deleted_invoices?select=deleted_at&id=eq."_s + id, owner).array();
    QCOMPARE(kept.size(), 1);
    const QDateTime at
        = QDateTime::fromString(kept.first().toObject().value(u"deleted_at"_s).toString(), Qt::ISODateWithMs);
    if (expected == u"named"_s)
        QCOMPARE(at, madeAt);
    else if (expected == u"created"_s)
        QCOMPARE(at, createdAt);
    else
        QVERIFY2(at >= start.addMSecs(-1) && at <= end, qPrintable(at.toString(Qt::ISODateWithMs)));
}

void LocalBackendRestTest::updateAndDeleteReturnRows()
{
    f->post(u"/rest/v1/notes"_s,
        QJsonArray {QJsonObject {{u"title"_s, u"a"_s}}, QJsonObject {{u"title"_s, u"b"_s}}}, token);
    const Reply minimal = f->send("PATCH", u"/rest/v1/notes?title=eq.a"_s, R"({"position":5})", {}, token);
    QCOMPARE(minimal.status, 204);
    const Reply updated = f->send("PATCH", u"/rest/v1/notes?title=eq.b"_s, R"({"position":6,"tags":["x",1]})",
        {{"Prefer", "return=representation"}}, token);
    QCOMPARE(updated.status, 200);
    QCOMPARE(updated.array().first().toObject().value(u"tags"_s).toArray(), (QJsonArray {u"x"_s, 1}));
    const Reply removed = f->send(
        "DELETE", u"/rest/v1/notes?position=eq.5"_s, {}, {{"Prefer", "return=representation"}}, token);
    QCOMPARE(removed.status, 200);
    QCOMPARE(removed.array().first().toObject().value(u"title"_s).toString(), u"a"_s);
    QCOMPARE(f->rowCount(u"notes"_s), 1);
}

void LocalBackendRestTest::constraintViolationsNameTheConstraint()
{
    QCOMPARE(f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Unique"_s}}, token).status, 201);
    const Reply duplicate = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"UNIQUE"_s}}, token);
    QCOMPARE(duplicate.status, 409);
    QCOMPARE(duplicate.object().value(u"code"_s).toString(), u"23505"_s);
    QCOMPARE(duplicate.object().value(u"message"_s).toString(),
        u"duplicate key value violates unique constraint \"idx_notes_user_title_lower\""_s);

    const Reply missingParent = f->post(u"/rest/v1/notes"_s,
        QJsonObject {{u"title"_s, u"Child"_s}, {u"parent_id"_s, u"5a1c8f9e-0000-4000-8000-0000000000ff"_s}},
        token);
    QCOMPARE(missingParent.status, 409);
    QCOMPARE(missingParent.object().value(u"code"_s).toString(), u"23503"_s);
    QCOMPARE(missingParent.object().value(u"message"_s).toString(),
        u"insert or update on table \"notes\" violates foreign key constraint \"notes_parent_id_fkey\""_s);

    const QString parent = f->get(u"/rest/v1/notes?title=eq.Unique"_s, token)
                               .array()
                               .first()
                               .toObject()
                               .value(u"id"_s)
                               .toString();
    QCOMPARE(
        f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Child"_s}, {u"parent_id"_s, parent}}, token)
            .status,
        201);
    const Reply stillUsed = f->send("DELETE", u"/rest/v1/notes?id=eq."_s + parent, {}, {}, token);
    QCOMPARE(stillUsed.status, 409);
    QCOMPARE(stillUsed.object().value(u"code"_s).toString(), u"23503"_s);
    QVERIFY(stillUsed.object().value(u"message"_s).toString().contains(u"\"notes_parent_id_fkey\""_s));

    const Reply notNull = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"position"_s, 1}}, token);
    QCOMPARE(notNull.status, 400);
    QCOMPARE(notNull.object().value(u"code"_s).toString(), u"23502"_s);
    QCOMPARE(f->rowCount(u"notes"_s), 2);
}

void LocalBackendRestTest::otherUsersRowsAreInvisibleAndUntouchable()
{
    const Reply mine = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Private"_s}}, token,
        {{"Prefer", "return=representation"}});
    const QString id = mine.array().first().toObject().value(u"id"_s).toString();
    const QString ownerId = mine.array().first().toObject().value(u"user_id"_s).toString();
    const QString intruder = LocalBackendFixture::accessToken(f->signUp(u"intruder@example.com"_s));

    QCOMPARE(f->get(u"/rest/v1/notes"_s, intruder).array().size(), 0);
    QCOMPARE(
        f->send("PATCH", u"/rest/v1/notes?id=eq."_s + id, R"({"title":"Hacked"})", {}, intruder).status, 204);
    QCOMPARE(f->send("DELETE", u"/rest/v1/notes?id=eq."_s + id, {}, {}, intruder).status, 204);
    // Writing a row in someone else's name, or taking over their row by upsert, is refused.
    const Reply forged = f->post(
        u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Forged"_s}, {u"user_id"_s, ownerId}}, intruder);
    QCOMPARE(forged.status, 403);
    QCOMPARE(forged.object().value(u"code"_s).toString(), u"42501"_s);
    const Reply takeover
        = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"id"_s, id}, {u"title"_s, u"Mine now"_s}}, intruder,
            {{"Prefer", "resolution=merge-duplicates"}});
    QCOMPARE(takeover.status, 403);

    const QJsonArray stillThere = f->get(u"/rest/v1/notes"_s, token).array();
    QCOMPARE(stillThere.size(), 1);
    QCOMPARE(stillThere.first().toObject().value(u"title"_s).toString(), u"Private"_s);
    QCOMPARE(stillThere.first().toObject().value(u"user_id"_s).toString(), ownerId);
}

void LocalBackendRestTest::workspaceRolesLimitWrites()
{
    const QJsonObject ownerSession
        = f->post(u"/auth/v1/token?grant_type=password"_s,
               QJsonObject {{u"email"_s, u"owner@example.com"_s}, {u"password"_s, u"password1"_s}})
              .object();
    const QString workspace = f->createWorkspace(ownerSession, u"Studio"_s);
    const QJsonObject memberSession = f->signUp(u"member@example.com"_s);
    const QString member = LocalBackendFixture::accessToken(memberSession);
    const QString outsider = LocalBackendFixture::accessToken(f->signUp(u"outsider@example.com"_s));

    // Nobody adds themselves, nor is added: people join by invitation, which the owner or an admin sends.
    const QJsonObject membership {{u"workspace_id"_s, workspace},
        {u"user_id"_s, LocalBackendFixture::userId(memberSession)}, {u"role"_s, u"member"_s}};
    QCOMPARE(f->post(u"/rest/v1/workspace_members"_s, membership, member).status, 403);
    QCOMPARE(f->post(u"/rest/v1/workspace_members"_s, membership, token).status, 403);
    const QJsonObject invite {{u"workspace_id"_s, workspace}, {u"email"_s, u"member@example.com"_s}};
    QCOMPARE(f->post(u"/rest/v1/workspace_invites"_s, invite, member).status, 403);
    QCOMPARE(f->post(u"/rest/v1/workspace_invites"_s, invite, token).status, 201);
    f->proveAddress(u"member@example.com"_s);
    QCOMPARE(f->post(u"/rest/v1/rpc/team_accept_pending_invites_for_current_user"_s, QJsonObject {}, member)
                 .array()
                 .size(),
        1);

    QCOMPARE(f->post(u"/rest/v1/notes"_s,
                  QJsonObject {{u"title"_s, u"Shared"_s}, {u"workspace_id"_s, workspace}}, token)
                 .status,
        201);
    QCOMPARE(f->get(u"/rest/v1/notes"_s, member).array().size(), 1);
    QCOMPARE(f->get(u"/rest/v1/notes"_s, outsider).array().size(), 0);
    QCOMPARE(f->get(u"/rest/v1/workspace_members"_s, member).array().size(), 2);
    QCOMPARE(f->get(u"/rest/v1/workspace_members"_s, outsider).array().size(), 0);

    // A member cannot rename the workspace or promote themselves; the owner can rename it.
    f->send("PATCH", u"/rest/v1/workspaces?id=eq."_s + workspace, R"({"name":"Taken"})", {}, member);
    f->send("PATCH", u"/rest/v1/workspace_members?user_id=eq."_s + LocalBackendFixture::userId(memberSession),
        R"({"role":"admin"})", {}, member);
    QCOMPARE(f->get(u"/rest/v1/workspaces?id=eq."_s + workspace, token)
                 .array()
                 .first()
                 .toObject()
                 .value(u"name"_s)
                 .toString(),
        u"Studio"_s);
    QCOMPARE(f->get(u"/rest/v1/workspace_members?role=eq.admin"_s, token).array().size(), 0);
    QCOMPARE(f->send("PATCH", u"/rest/v1/workspaces?id=eq."_s + workspace, R"({"name":"Renamed"})",
                  {{"Prefer", "return=representation"}}, token)
                 .array()
                 .size(),
        1);
    // Outsiders cannot write into the workspace, not even rows of their own.
    const Reply sneaky = f->post(u"/rest/v1/notes"_s,
        QJsonObject {{u"title"_s, u"Sneaky"_s}, {u"workspace_id"_s, workspace}}, outsider);
    QCOMPARE(sneaky.status, 403);
    QCOMPARE(sneaky.object().value(u"code"_s).toString(), u"42501"_s);
    QCOMPARE(f->get(u"/rest/v1/notes?title=eq.Sneaky"_s, member).array().size(), 0);
    // A member writes their own rows into it.
    QCOMPARE(f->post(u"/rest/v1/notes"_s,
                  QJsonObject {{u"title"_s, u"Mine"_s}, {u"workspace_id"_s, workspace}}, member)
                 .status,
        201);
    // Each row of a batch is checked: one into a workspace the member is outside of refuses them all.
    const QString other = f->createWorkspace(ownerSession, u"Other"_s);
    const QJsonArray mixed {QJsonObject {{u"title"_s, u"Batch 1"_s}, {u"workspace_id"_s, workspace}},
        QJsonObject {{u"title"_s, u"Batch 2"_s}, {u"workspace_id"_s, workspace}},
        QJsonObject {{u"title"_s, u"Batch 3"_s}, {u"workspace_id"_s, other}}};
    QCOMPARE(f->post(u"/rest/v1/notes"_s, mixed, member).status, 403);
    QCOMPARE(f->get(u"/rest/v1/notes?title=like.Batch*"_s, token).array().size(), 0);
}

void LocalBackendRestTest::badInputLeavesDataUnchanged()
{
    QCOMPARE(f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Keep"_s}}, token).status, 201);

    const Reply malformed = f->send("POST", u"/rest/v1/notes"_s, "{\"title\": ", {}, token);
    QCOMPARE(malformed.status, 400);
    QCOMPARE(malformed.object().value(u"code"_s).toString(), u"PGRST102"_s);

    const Reply unknownColumn
        = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"X"_s}, {u"colour"_s, u"red"_s}}, token);
    QCOMPARE(unknownColumn.status, 400);
    QCOMPARE(unknownColumn.object().value(u"code"_s).toString(), u"PGRST204"_s);

    const Reply wrongType
        = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"X"_s}, {u"position"_s, u"ten"_s}}, token);
    QCOMPARE(wrongType.status, 400);
    QCOMPARE(wrongType.object().value(u"code"_s).toString(), u"22P02"_s);

    // One bad row in a batch writes none of it.
    const QJsonArray batch {QJsonObject {{u"title"_s, u"Fine"_s}}, QJsonObject {{u"title"_s, u"keep"_s}}};
    QCOMPARE(f->post(u"/rest/v1/notes"_s, batch, token).status, 409);

    const Reply mismatched = f->post(u"/rest/v1/notes"_s,
        QJsonArray {QJsonObject {{u"title"_s, u"A"_s}}, QJsonObject {{u"position"_s, 1}}}, token);
    QCOMPARE(mismatched.status, 400);

    const Reply unknownTable = f->post(u"/rest/v1/nope"_s, QJsonObject {{u"title"_s, u"X"_s}}, token);
    QCOMPARE(unknownTable.status, 404);
    QCOMPARE(unknownTable.object().value(u"code"_s).toString(), u"PGRST205"_s);

    const QByteArray huge(f->backend().settings().maxRequestBytes + 1, 'x');
    const Reply oversized = f->send("POST", u"/rest/v1/notes"_s, huge, {}, token);
    QCOMPARE(oversized.status, 413);

    QCOMPARE(f->rowCount(u"notes"_s), 1);
    QCOMPARE(f->get(u"/rest/v1/notes"_s, token).status, 200); // the server still answers
}

void LocalBackendRestTest::embedsRelatedRows()
{
    const Reply parent = f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Parent"_s}}, token,
        {{"Prefer", "return=representation"}});
    const QString parentId = parent.array().first().toObject().value(u"id"_s).toString();
    f->post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Child"_s}, {u"parent_id"_s, parentId}}, token);

    const Reply child
        = f->get(u"/rest/v1/notes?select=title,up:notes!parent_id(title)&title=eq.Child"_s, token);
    QCOMPARE(child.status, 200);
    QCOMPARE(
        child.array().first().toObject().value(u"up"_s).toObject().value(u"title"_s).toString(), u"Parent"_s);
}

void LocalBackendRestTest::rpcRegistryChecksTheUserParameter()
{
    f->backend().rpcs().add(u"add_note"_s, [](RpcCall &call) -> QJsonValue {
        TableWriter writer(call.db, call.schema, call.context, call.changes);
        writer.insert(call.table(u"notes"_s), {QJsonObject {{u"title"_s, call.params.value(u"p_title"_s)}}});
        return QJsonValue(call.params.value(u"p_user_id"_s).toString());
    });
    const QString ownerId = f->get(u"/auth/v1/user"_s, token).object().value(u"id"_s).toString();
    const Reply ok = f->post(u"/rest/v1/rpc/add_note"_s,
        QJsonObject {{u"p_user_id"_s, ownerId}, {u"p_title"_s, u"Via RPC"_s}}, token);
    QCOMPARE(ok.status, 200);
    QCOMPARE(f->rowCount(u"notes"_s), 1);

    const QString other = LocalBackendFixture::accessToken(f->signUp(u"other@example.com"_s));
    const Reply refused = f->post(
        u"/rest/v1/rpc/add_note"_s, QJsonObject {{u"p_user_id"_s, ownerId}, {u"p_title"_s, u"X"_s}}, other);
    QCOMPARE(refused.status, 403);
    QCOMPARE(refused.object().value(u"code"_s).toString(), u"42501"_s);

    // A failing procedure leaves nothing behind.
    const Reply failed = f->post(u"/rest/v1/rpc/add_note"_s,
        QJsonObject {{u"p_user_id"_s, ownerId}, {u"p_title"_s, u"via rpc"_s}}, token);
    QCOMPARE(failed.status, 409);
    QCOMPARE(f->rowCount(u"notes"_s), 1);

    QCOMPARE(f->post(u"/rest/v1/rpc/missing"_s, QJsonObject {}, token).object().value(u"code"_s).toString(),
        u"PGRST202"_s);
}

void LocalBackendRestTest::restartKeepsThePortAndTheDataFile()
{
    QTemporaryDir dir;
    LocalBackendSettings settings = LocalBackendFixture::defaultSettings();
    settings.dataPath = dir.filePath(u"backend.sqlite"_s);
    LocalBackendFixture fileBacked(settings);
    const QString session = LocalBackendFixture::accessToken(fileBacked.signUp(u"keep@example.com"_s));
    QCOMPARE(
        fileBacked.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Survives"_s}}, session).status, 201);

    const quint16 port = fileBacked.backend().port();
    fileBacked.backend().stop();
    // Stopped, it refuses connections as a server that is down, yet keeps its port: a server of
    // another test given it meanwhile would answer this one's clients.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(10000));
    QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
    QTcpSocket other;
    QVERIFY2(!other.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress),
        "the stopped backend's port was free to take");
    QCOMPARE(fileBacked.backend().port(), port);

    QVERIFY2(fileBacked.backend().listen(port), qPrintable(fileBacked.backend().errorString()));
    QCOMPARE(fileBacked.backend().port(), port);
    const Reply after = fileBacked.get(u"/rest/v1/notes"_s, session);
    QCOMPARE(after.status, 200);
    QCOMPARE(after.array().first().toObject().value(u"title"_s).toString(), u"Survives"_s);
}

QTEST_GUILESS_MAIN(LocalBackendRestTest)
#include "tst_localbackend_rest.moc"
