#include "AwaitBlocking.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using Is = PostgrestCondition::IsValue;
using Op = PostgrestCondition::Operator;

Q_DECLARE_METATYPE(PostgrestQuery)

/// What each builder call puts on the wire: method, query text, headers and body.
class PostgrestQueryTest : public QObject {
    Q_OBJECT

private:
    // Never contacted: the requests are only built.
    SupabaseClient m_client {QUrl(u"http://127.0.0.1:9/"_s), u"anon"_s};
    const QUrl m_rest {u"http://127.0.0.1:9/rest/v1"_s};

    QByteArray queryOf(const PostgrestQuery &query)
    {
        return query.buildRequest(m_rest).url.query(QUrl::FullyEncoded).toLatin1();
    }

private Q_SLOTS:
    void encodesFiltersAndModifiers_data()
    {
        QTest::addColumn<PostgrestQuery>("query");
        QTest::addColumn<QByteArray>("expected");
        const auto tasks = m_client.from(u"tasks"_s);
        const QUuid id(u"{0b7a3a7e-1d2c-4c3f-9a0e-5f1e2d3c4b5a}"_s);

        QTest::addRow("select all with uuid eq upper-cased") << tasks.select().eq(u"workspace_id"_s,
            id) << QByteArray("select=%2A&workspace_id=eq.0B7A3A7E-1D2C-4C3F-9A0E-5F1E2D3C4B5A");
        QTest::addRow("select list loses blanks")
            << tasks.select(u"id, name , logo_url"_s) << QByteArray("select=id%2Cname%2Clogo_url");
        QTest::addRow("ampersand and equals stay data")
            << tasks.eq(u"name"_s, u"a&b=c"_s) << QByteArray("name=eq.a%26b%3Dc");
        QTest::addRow("percent, plus, hash, space")
            << tasks.eq(u"note"_s, u"100% + #1 done"_s) << QByteArray("note=eq.100%25%20%2B%20%231%20done");
        QTest::addRow("non-ascii") << tasks.eq(u"name"_s, u"Zoë"_s) << QByteArray("name=eq.Zo%C3%AB");
        QTest::addRow("comparisons") << tasks.gt(u"a"_s, qint64(1))
                                            .gte(u"b"_s, 2)
                                            .lt(u"c"_s, u"x"_s)
                                            .lte(u"d"_s, u"y"_s)
                                            .neq(u"e"_s, true)
                                     << QByteArray("a=gt.1&b=gte.2&c=lt.x&d=lte.y&e=neq.true");
        QTest::addRow("in-list values are quoted")
            << tasks.in(u"id"_s,
                   {PostgrestValue(u"a,b"_s), PostgrestValue(u"say \"hi\""_s),
                       PostgrestValue(u"back\\slash"_s)})
            << QByteArray("id=in.%28%22a%2Cb%22%2C%22say%20%5C%22hi%5C%22%22%2C%22back%5C%5Cslash%22%29");
        QTest::addRow("is null, true, false")
            << tasks.is(u"ended_at"_s, Is::Null)
                   .is(u"is_billable"_s, Is::True)
                   .is(u"is_archived"_s, Is::False)
            << QByteArray("ended_at=is.null&is_billable=is.true&is_archived=is.false");
        QTest::addRow("like and ilike patterns")
            << tasks.like(u"name"_s, u"*Design*"_s).ilike(u"note"_s, u"%call%"_s)
            << QByteArray("name=like.%2ADesign%2A&note=ilike.%25call%25");
        QTest::addRow("or-group with quoted members")
            << tasks.orWhere({PostgrestCondition::make(u"name"_s, Op::Eq, u"a,b)"_s),
                   PostgrestCondition::is(u"note"_s, Is::Null),
                   PostgrestCondition::make(u"rate"_s, Op::Gt, 5).negate()})
            << QByteArray("or=%28name.eq.%22a%2Cb%29%22%2Cnote.is.null%2Crate.not.gt.%225%22%29");
        QTest::addRow("order with nulls, limit")
            << tasks.order(u"started_at"_s, PostgrestQuery::Order::Descending, PostgrestQuery::Nulls::Last)
                   .order(u"id"_s, PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::First)
                   .limit(1)
            << QByteArray("order=started_at.desc.nullslast%2Cid.asc.nullsfirst&limit=1");
        QTest::addRow("range is offset and limit") << tasks.range(20, 29) << QByteArray("limit=10&offset=20");
        QTest::addRow("upsert on conflict") << tasks.upsert(QJsonObject {{u"id"_s, 1}},
            {u"workspace_id"_s, u"name"_s}) << QByteArray("on_conflict=workspace_id%2Cname");
    }

    void encodesFiltersAndModifiers()
    {
        QFETCH(PostgrestQuery, query);
        QFETCH(QByteArray, expected);
        QCOMPARE(queryOf(query), expected);
    }

    void buildsMethodsAndPreferHeaders_data()
    {
        QTest::addColumn<PostgrestQuery>("query");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<QByteArray>("accept");
        const auto clients = m_client.from(u"clients"_s);
        const QJsonObject row {{u"name"_s, u"Acme"_s}};

        QTest::addRow("select") << clients.select() << QByteArray("GET") << QByteArray()
                                << QByteArray("application/json");
        QTest::addRow("exact count") << clients.select().countExact() << QByteArray("GET")
                                     << QByteArray("count=exact") << QByteArray("application/json");
        QTest::addRow("single") << clients.select().single() << QByteArray("GET") << QByteArray()
                                << QByteArray("application/vnd.pgrst.object+json");
        QTest::addRow("insert minimal") << clients.insert(row) << QByteArray("POST")
                                        << QByteArray("return=minimal") << QByteArray("application/json");
        QTest::addRow("insert returning row")
            << clients.insert(row).select().single() << QByteArray("POST")
            << QByteArray("return=representation") << QByteArray("application/vnd.pgrst.object+json");
        QTest::addRow("update") << clients.update(row).eq(u"id"_s, 1) << QByteArray("PATCH")
                                << QByteArray("return=minimal") << QByteArray("application/json");
        QTest::addRow("upsert merge")
            << clients.upsert(row) << QByteArray("POST")
            << QByteArray("resolution=merge-duplicates,return=minimal") << QByteArray("application/json");
        QTest::addRow("upsert ignore")
            << clients.upsert(row, {}, true) << QByteArray("POST")
            << QByteArray("resolution=ignore-duplicates,return=minimal") << QByteArray("application/json");
        QTest::addRow("delete returning")
            << clients.remove().eq(u"id"_s, 1).select() << QByteArray("DELETE")
            << QByteArray("return=representation") << QByteArray("application/json");
        QTest::addRow("explicit minimal wins")
            << clients.insert(row).select().returning(PostgrestQuery::Returning::Minimal)
            << QByteArray("POST") << QByteArray("return=minimal") << QByteArray("application/json");
    }

    void buildsMethodsAndPreferHeaders()
    {
        QFETCH(PostgrestQuery, query);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, prefer);
        QFETCH(QByteArray, accept);
        const HttpRequest request = query.buildRequest(m_rest);
        QCOMPARE(request.method, method);
        QCOMPARE(request.header("Prefer"), prefer);
        QCOMPARE(request.header("Accept"), accept);
        QCOMPARE(request.url.path(), u"/rest/v1/clients"_s);
    }

    void bodyKeepsExplicitNulls()
    {
        const QJsonObject values {{u"email"_s, QJsonValue::Null}, {u"name"_s, u"Acme"_s}};
        const HttpRequest request = m_client.from(u"clients"_s).update(values).buildRequest(m_rest);
        QCOMPARE(request.body, QByteArray(R"({"email":null,"name":"Acme"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    void queriesAreValues()
    {
        const auto base = m_client.from(u"tasks"_s).select();
        const auto narrowed = base.eq(u"id"_s, 1);
        QCOMPARE(queryOf(base), QByteArray("select=%2A"));
        QCOMPARE(queryOf(narrowed), QByteArray("select=%2A&id=eq.1"));
    }

    void refusesMalformedNamesBeforeSending_data()
    {
        QTest::addColumn<PostgrestQuery>("query");
        QTest::addRow("column with syntax") << m_client.from(u"tasks"_s).eq(u"id=eq.1&x"_s, 1);
        QTest::addRow("table with a slash") << m_client.from(u"tasks/../auth"_s).select();
        QTest::addRow("order column with a comma") << m_client.from(u"tasks"_s).order(u"a,b"_s);
        QTest::addRow("select with an ampersand") << m_client.from(u"tasks"_s).select(u"id&x=1"_s);
        QTest::addRow("empty or-group") << m_client.from(u"tasks"_s).orWhere({});
    }

    void refusesMalformedNamesBeforeSending()
    {
        QFETCH(PostgrestQuery, query);
        try {
            awaitBlocking(query.executeArray());
            QFAIL("no error");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.kind(), SupabaseError::Kind::InvalidRequest);
        }
    }
};

QTEST_GUILESS_MAIN(PostgrestQueryTest)
#include "tst_postgrestquery.moc"
