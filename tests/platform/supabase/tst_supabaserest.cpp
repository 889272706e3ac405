#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"

#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseError.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using Is = PostgrestCondition::IsValue;
using Op = PostgrestCondition::Operator;

/// Table queries, procedures and their errors against the local backend.
class SupabaseRestTest : public QObject {
    Q_OBJECT

    static QStringList names(const QJsonArray &rows)
    {
        QStringList list;
        for (const auto &row : rows)
            list.append(row.toObject().value(u"name"_s).toString());
        return list;
    }

    static SupabaseError errorOf(QCoro::Task<QJsonArray> &&task)
    {
        try {
            awaitBlocking(std::move(task));
        } catch (const SupabaseError &error) {
            return error;
        }
        return SupabaseError(SupabaseError::Kind::Decoding, u"no error"_s);
    }

    // Rows whose names hold the characters a query string could misread.
    static const QStringList &trickyNames()
    {
        static const QStringList list {u"Plain"_s, u"a,b"_s, u"x&y=z"_s, u"100% #1"_s, u"(paren).dot:colon"_s,
            u"say \"hi\""_s, u"back\\slash"_s, u"Zoë + Ünïcode"_s, u"*star*"_s};
        return list;
    }

    std::unique_ptr<SupabaseTestBackend> m_backend;
    std::unique_ptr<SupabaseClient> m_ann;

    void insertTrickyRows()
    {
        QJsonArray rows;
        int position = 0;
        for (const QString &name : trickyNames())
            rows.append(QJsonObject {{u"name"_s, name}, {u"position"_s, position++},
                {u"note"_s, position % 2 ? QJsonValue(u"odd"_s) : QJsonValue(QJsonValue::Null)}});
        awaitBlocking(m_ann->from(u"e2e_tasks"_s).insert(rows).execute());
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<SupabaseTestBackend>();
        m_ann = m_backend->signedInClient(u"ann@example.com"_s);
        insertTrickyRows();
    }

    void cleanup()
    {
        m_ann.reset();
        m_backend.reset();
    }

    void valuesRoundTripAsData()
    {
        for (const QString &name : trickyNames()) {
            const QJsonArray eq = awaitBlocking(
                m_ann->from(u"e2e_tasks"_s).select(u"id, name"_s).eq(u"name"_s, name).executeArray());
            QCOMPARE(names(eq), QStringList {name});
        }
        const QJsonArray listed
            = awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                .select()
                                .in(u"name"_s,
                                    {PostgrestValue(u"a,b"_s), PostgrestValue(u"say \"hi\""_s),
                                        PostgrestValue(u"back\\slash"_s)})
                                .order(u"position"_s)
                                .executeArray());
        QCOMPARE(names(listed), (QStringList {u"a,b"_s, u"say \"hi\""_s, u"back\\slash"_s}));
        const QJsonArray either
            = awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                .select()
                                .orWhere({PostgrestCondition::make(u"name"_s, Op::Eq, u"(paren).dot:colon"_s),
                                    PostgrestCondition::make(u"name"_s, Op::Eq, u"x&y=z"_s)})
                                .order(u"position"_s)
                                .executeArray());
        QCOMPARE(names(either), (QStringList {u"x&y=z"_s, u"(paren).dot:colon"_s}));
    }

    void filtersOrderAndPages()
    {
        const auto tasks = m_ann->from(u"e2e_tasks"_s).select();
        const auto byPosition = [&](const PostgrestQuery &query) {
            return names(awaitBlocking(query.order(u"position"_s).executeArray()));
        };
        QCOMPARE(byPosition(tasks.gte(u"position"_s, 7)), (QStringList {u"Zoë + Ünïcode"_s, u"*star*"_s}));
        QCOMPARE(
            byPosition(tasks.gt(u"position"_s, 6).lt(u"position"_s, 8)), QStringList {u"Zoë + Ünïcode"_s});
        QCOMPARE(byPosition(tasks.lte(u"position"_s, 1).neq(u"name"_s, u"Plain"_s)), QStringList {u"a,b"_s});
        QCOMPARE(byPosition(tasks.like(u"name"_s, u"*slash"_s)), QStringList {u"back\\slash"_s});
        QCOMPARE(byPosition(tasks.ilike(u"name"_s, u"PLAIN"_s)), QStringList {u"Plain"_s});
        QCOMPARE(byPosition(tasks.is(u"note"_s, Is::Null).lte(u"position"_s, 3)),
            (QStringList {u"a,b"_s, u"100% #1"_s}));
        QCOMPARE(byPosition(tasks.is(u"is_archived"_s, Is::False).range(1, 2)),
            (QStringList {u"a,b"_s, u"x&y=z"_s}));
        QCOMPARE(names(awaitBlocking(
                     tasks.order(u"position"_s, PostgrestQuery::Order::Descending).limit(2).executeArray())),
            (QStringList {u"*star*"_s, u"Zoë + Ünïcode"_s}));
        QCOMPARE(names(awaitBlocking(
                     tasks.lte(u"position"_s, 3)
                         .order(u"note"_s, PostgrestQuery::Order::Ascending, PostgrestQuery::Nulls::First)
                         .order(u"position"_s)
                         .executeArray())),
            (QStringList {u"a,b"_s, u"100% #1"_s, u"Plain"_s, u"x&y=z"_s}));
    }

    void countsAndSingleRows()
    {
        const PostgrestResponse counted
            = awaitBlocking(m_ann->from(u"e2e_tasks"_s).select(u"id"_s).limit(2).countExact().execute());
        QCOMPARE(counted.count, std::optional<qint64>(trickyNames().size()));
        const QJsonObject one = awaitBlocking(
            m_ann->from(u"e2e_tasks"_s).select().eq(u"name"_s, u"Plain"_s).single().executeObject());
        QCOMPARE(one.value(u"position"_s).toInt(), 0);
        QVERIFY(!awaitBlocking(
            m_ann->from(u"e2e_tasks"_s).select().eq(u"name"_s, u"nobody"_s).maybeSingle().executeMaybe()));
        const SupabaseError several = [&] {
            try {
                awaitBlocking(m_ann->from(u"e2e_tasks"_s).select().maybeSingle().executeMaybe());
            } catch (const SupabaseError &error) {
                return error;
            }
            return SupabaseError(SupabaseError::Kind::Decoding, u"no error"_s);
        }();
        QCOMPARE(several.code(), u"PGRST116"_s);
        try {
            awaitBlocking(
                m_ann->from(u"e2e_tasks"_s).select().eq(u"name"_s, u"nobody"_s).single().executeObject());
            QFAIL("a missing single row must fail");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.status(), 406);
        }
    }

    void writesReturnWhatWasAsked()
    {
        const QJsonObject inserted
            = awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                .insert(QJsonObject {{u"name"_s, u"Fresh"_s}, {u"rate"_s, 12.5}})
                                .select()
                                .single()
                                .executeObject());
        const QString id = inserted.value(u"id"_s).toString();
        QVERIFY(!QUuid::fromString(id).isNull());
        QCOMPARE(inserted.value(u"rate"_s).toDouble(), 12.5);

        const PostgrestResponse minimal = awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                                            .update(QJsonObject {{u"note"_s, u"edited"_s}})
                                                            .eq(u"id"_s, id)
                                                            .execute());
        QVERIFY(minimal.body.trimmed().isEmpty());
        const QJsonArray cleared = awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                                     .update(QJsonObject {{u"note"_s, QJsonValue::Null}})
                                                     .eq(u"id"_s, id)
                                                     .select()
                                                     .executeArray());
        QVERIFY(cleared.first().toObject().value(u"note"_s).isNull());

        const QJsonArray merged = awaitBlocking(
            m_ann->from(u"e2e_tasks"_s)
                .upsert(
                    QJsonObject {{u"id"_s, id}, {u"name"_s, u"Fresh"_s}, {u"note"_s, u"merged"_s}}, {u"id"_s})
                .select()
                .executeArray());
        QCOMPARE(merged.first().toObject().value(u"note"_s).toString(), u"merged"_s);
        const QJsonArray ignored = awaitBlocking(
            m_ann->from(u"e2e_tasks"_s)
                .upsert(QJsonObject {{u"id"_s, id}, {u"name"_s, u"Fresh"_s}, {u"note"_s, u"ignored"_s}},
                    {u"id"_s}, true)
                .select()
                .executeArray());
        QVERIFY(ignored.isEmpty());
        QCOMPARE(awaitBlocking(m_ann->from(u"e2e_tasks"_s).select().eq(u"id"_s, id).single().executeObject())
                     .value(u"note"_s)
                     .toString(),
            u"merged"_s);

        // The program writes UUIDs in upper case; the service compares them as UUIDs.
        QCOMPARE(awaitBlocking(
                     m_ann->from(u"e2e_tasks"_s).select().eq(u"id"_s, QUuid::fromString(id)).executeArray())
                     .size(),
            1);
        const QJsonArray deleted = awaitBlocking(
            m_ann->from(u"e2e_tasks"_s).remove().eq(u"id"_s, QUuid::fromString(id)).select().executeArray());
        QCOMPARE(deleted.size(), 1);
        QVERIFY(!awaitBlocking(
            m_ann->from(u"e2e_tasks"_s).select().eq(u"id"_s, id).maybeSingle().executeMaybe()));
    }

    void constraintErrorsCarryTheServiceText()
    {
        const SupabaseError duplicate = errorOf(m_ann->from(u"e2e_tasks"_s)
                                                    .insert(QJsonObject {{u"name"_s, u"PLAIN"_s}})
                                                    .select()
                                                    .executeArray());
        QCOMPARE(duplicate.kind(), SupabaseError::Kind::Http);
        QCOMPARE(duplicate.status(), 409);
        QCOMPARE(duplicate.code(), u"23505"_s);
        QVERIFY2(duplicate.description().toLower().contains(u"idx_e2e_tasks_user_name_lower"_s),
            qPrintable(duplicate.description()));
        QVERIFY(duplicate.description().toLower().contains(u"duplicate key value"_s));

        const SupabaseError foreign = errorOf(
            m_ann->from(u"e2e_entries"_s)
                .insert(QJsonObject {{u"task_id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {u"started_at"_s, u"2024-03-05T06:07:08.900"_s}})
                .select()
                .executeArray());
        QCOMPARE(foreign.code(), u"23503"_s);
        QVERIFY2(
            foreign.description().contains(u"e2e_entries_task_id_fkey"_s), qPrintable(foreign.description()));
        QVERIFY(foreign.description().toLower().contains(u"foreign key"_s));
    }

    void badRequestsGiveClearErrors()
    {
        const SupabaseError unknownTable = errorOf(m_ann->from(u"no_such_table"_s).select().executeArray());
        QCOMPARE(unknownTable.status(), 404);
        QVERIFY(!unknownTable.code().isEmpty());
        const SupabaseError unknownColumn
            = errorOf(m_ann->from(u"e2e_tasks"_s).select().eq(u"no_such_column"_s, 1).executeArray());
        QCOMPARE(unknownColumn.status(), 400);
        QVERIFY2(unknownColumn.description().contains(u"no_such_column"_s),
            qPrintable(unknownColumn.description()));
        const SupabaseError badValue = errorOf(
            m_ann->from(u"e2e_tasks"_s).select().eq(u"position"_s, u"not a number"_s).executeArray());
        QCOMPARE(badValue.status(), 400);
        const SupabaseError refusedLocally
            = errorOf(m_ann->from(u"e2e_tasks"_s).select().eq(u"name;drop"_s, 1).executeArray());
        QCOMPARE(refusedLocally.kind(), SupabaseError::Kind::InvalidRequest);
    }

    void anotherUserSeesAndChangesNothing()
    {
        auto bob = m_backend->signedInClient(u"bob@example.com"_s);
        QVERIFY(awaitBlocking(bob->from(u"e2e_tasks"_s).select().executeArray()).isEmpty());
        const QString annId = awaitBlocking(m_ann->auth().session()).user.id.toString(QUuid::WithoutBraces);
        const QJsonObject plain = awaitBlocking(
            m_ann->from(u"e2e_tasks"_s).select().eq(u"name"_s, u"Plain"_s).single().executeObject());

        QVERIFY(awaitBlocking(bob->from(u"e2e_tasks"_s)
                                  .update(QJsonObject {{u"name"_s, u"stolen"_s}})
                                  .eq(u"id"_s, plain.value(u"id"_s).toString())
                                  .select()
                                  .executeArray())
                    .isEmpty());
        QVERIFY(awaitBlocking(bob->from(u"e2e_tasks"_s)
                                  .remove()
                                  .eq(u"id"_s, plain.value(u"id"_s).toString())
                                  .select()
                                  .executeArray())
                    .isEmpty());
        const SupabaseError forged
            = errorOf(bob->from(u"e2e_tasks"_s)
                          .insert(QJsonObject {{u"name"_s, u"planted"_s}, {u"user_id"_s, annId}})
                          .select()
                          .executeArray());
        QCOMPARE(forged.kind(), SupabaseError::Kind::Http);
        QVERIFY(forged.status() == 401 || forged.status() == 403);

        QCOMPARE(
            awaitBlocking(m_ann->from(u"e2e_tasks"_s).select().executeArray()).size(), trickyNames().size());
        QCOMPARE(awaitBlocking(m_ann->from(u"e2e_tasks"_s)
                                   .select()
                                   .eq(u"id"_s, plain.value(u"id"_s).toString())
                                   .single()
                                   .executeObject())
                     .value(u"name"_s)
                     .toString(),
            u"Plain"_s);
    }

    void signedOutAndForgedTokensAreRefused()
    {
        auto anonymous = m_backend->client();
        QVERIFY(awaitBlocking(anonymous->from(u"e2e_tasks"_s).select().executeArray()).isEmpty());
        HttpRequest request = anonymous->from(u"e2e_tasks"_s).select().buildRequest(anonymous->restUrl());
        request.setHeader("apikey", SupabaseTestBackend::anonKey);
        request.setHeader("Authorization", "Bearer eyJhbGciOiJub25lIn0.eyJzdWIiOiJ4In0.");
        const HttpResponse response = awaitBlocking(anonymous->transport().send(request));
        QCOMPARE(response.status, 401);
    }

    void proceduresAnswerScalarsObjectsAndArrays()
    {
        m_backend->backend().rpcs().add(u"e2e_echo"_s, [](localbackend::RpcCall &call) -> QJsonValue {
            const QString shape = call.params.value(u"p_shape"_s).toString();
            if (shape == "scalar"_L1)
                return 42;
            if (shape == "text"_L1)
                return u"hello"_s;
            if (shape == "object"_L1)
                return QJsonObject {{u"caller"_s, call.context.userId}};
            if (shape == "array"_L1)
                return QJsonArray {QJsonObject {{u"total_seconds"_s, 3600}}};
            return QJsonValue(QJsonValue::Undefined);
        });
        QCOMPARE(awaitBlocking(m_ann->rpc(u"e2e_echo"_s, {{u"p_shape"_s, u"scalar"_s}})), QJsonValue(42));
        QCOMPARE(
            awaitBlocking(m_ann->rpc(u"e2e_echo"_s, {{u"p_shape"_s, u"text"_s}})), QJsonValue(u"hello"_s));
        const QString annId = awaitBlocking(m_ann->auth().session()).user.id.toString(QUuid::WithoutBraces);
        QCOMPARE(awaitBlocking(m_ann->rpc(u"e2e_echo"_s, {{u"p_shape"_s, u"object"_s}}))
                     .toObject()
                     .value(u"caller"_s)
                     .toString()
                     .toLower(),
            annId);
        QCOMPARE(awaitBlocking(m_ann->rpc(u"e2e_echo"_s, {{u"p_shape"_s, u"array"_s}}))
                     .toArray()
                     .first()
                     .toObject()
                     .value(u"total_seconds"_s)
                     .toInt(),
            3600);
        QVERIFY(awaitBlocking(m_ann->rpc(u"e2e_echo"_s, {{u"p_shape"_s, u"none"_s}})).isUndefined());
        try {
            awaitBlocking(m_ann->rpc(u"no_such_procedure"_s));
            QFAIL("an unknown procedure must fail");
        } catch (const SupabaseError &error) {
            QCOMPARE(error.status(), 404);
        }
    }
};

QTEST_GUILESS_MAIN(SupabaseRestTest)
#include "tst_supabaserest.moc"
