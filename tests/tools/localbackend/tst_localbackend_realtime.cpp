#include "LocalBackendFixture.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace Qt::StringLiterals;
using namespace localbackend;

/// A Phoenix channel client that keeps every message it receives, in either serializer.
/// Messages are kept as objects {join_ref, ref, topic, event, payload}; `frames` keeps them as sent.
class ChannelClient {
public:
    explicit ChannelClient(LocalBackendFixture &f, const QByteArray &apiKey = LocalBackendFixture::anonKey,
        const QString &vsn = u"1.0.0"_s)
        : arrays(vsn == u"2.0.0"_s)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            frames.append(doc);
            if (!doc.isArray()) {
                received.append(doc.object());
                return;
            }
            const QJsonArray a = doc.array();
            received.append(QJsonObject {{u"join_ref"_s, a.at(0)}, {u"ref"_s, a.at(1)}, {u"topic"_s, a.at(2)},
                {u"event"_s, a.at(3)}, {u"payload"_s, a.at(4)}});
        });
        QSignalSpy connected(&socket, &QWebSocket::connected);
        QSignalSpy disconnected(&socket, &QWebSocket::disconnected);
        QString query = u"apikey="_s + QString::fromLatin1(apiKey);
        if (!vsn.isEmpty())
            query += u"&vsn="_s + vsn;
        socket.open(QUrl(u"ws://127.0.0.1:%1/realtime/v1/websocket?%2"_s.arg(f.backend().port()).arg(query)));
        connected.wait(5000);
        if (!connected.isEmpty()) {
            // A refused key or version is closed at once, before anything sent on it is answered.
            push(u"phoenix"_s, u"heartbeat"_s, {});
            const QString heartbeat = lastRef;
            (void)QTest::qWaitFor(
                [&] { return !disconnected.isEmpty() || !reply(heartbeat).isEmpty(); }, 5000);
        }
        open = !connected.isEmpty() && disconnected.isEmpty();
    }

    void push(const QString &topic, const QString &event, const QJsonObject &payload)
    {
        const QString ref = QString::number(++m_ref);
        const QJsonDocument frame = arrays
            ? QJsonDocument(QJsonArray {ref, ref, topic, event, payload})
            : QJsonDocument(QJsonObject {{u"topic"_s, topic}, {u"event"_s, event}, {u"payload"_s, payload},
                {u"ref"_s, ref}, {u"join_ref"_s, ref}});
        socket.sendTextMessage(QString::fromUtf8(frame.toJson(QJsonDocument::Compact)));
        lastRef = ref;
    }

    /// The first message received that matches, as soon as it has arrived.
    QJsonObject waitFor(const std::function<bool(const QJsonObject &)> &match, int timeoutMs = 5000)
    {
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                for (const QJsonObject &m : std::as_const(received)) {
                    if (match(m)) {
                        found = m;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    /// The reply to `ref` if it has arrived.
    QJsonObject reply(const QString &ref) const
    {
        for (const QJsonObject &m : received) {
            if (m.value(u"event"_s).toString() == u"phx_reply"_s && m.value(u"ref"_s).toString() == ref)
                return m;
        }
        return {};
    }

    QJsonObject replyTo(const QString &ref)
    {
        return waitFor([ref](const QJsonObject &m) {
            return m.value(u"event"_s).toString() == u"phx_reply"_s && m.value(u"ref"_s).toString() == ref;
        });
    }

    QJsonObject join(const QString &topic, const QString &token, const QString &filter = {})
    {
        QJsonObject binding {{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"notes"_s}};
        if (!filter.isEmpty())
            binding.insert(u"filter"_s, filter);
        return join(topic, token, QJsonArray {binding});
    }

    QJsonObject join(const QString &topic, const QString &token, const QJsonArray &bindings)
    {
        push(topic, u"phx_join"_s,
            {{u"config"_s, QJsonObject {{u"postgres_changes"_s, bindings}}}, {u"access_token"_s, token}});
        return replyTo(lastRef);
    }

    QList<QJsonObject> changes() const
    {
        QList<QJsonObject> result;
        for (const QJsonObject &m : received) {
            if (m.value(u"event"_s).toString() == u"postgres_changes"_s)
                result.append(m);
        }
        return result;
    }

    /// The n-th postgres_changes message (from 0), waiting for it to arrive.
    QJsonObject change(qsizetype n)
    {
        (void)QTest::qWaitFor([&] { return changes().size() > n; }, 5000);
        return changes().value(n);
    }

    /// Waits for a heartbeat reply: every message sent before it has arrived.
    void sync()
    {
        push(u"phoenix"_s, u"heartbeat"_s, {});
        QVERIFY(!replyTo(lastRef).isEmpty());
    }

    const bool arrays;
    QWebSocket socket;
    QList<QJsonDocument> frames;
    QList<QJsonObject> received;
    QString lastRef;
    bool open = false;

private:
    int m_ref = 0;
};

class LocalBackendRealtimeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deliversChangesOnlyToReaders();
    void speaksBothSerializers_data();
    void speaksBothSerializers();
    void updateShowsOldRowOnlyToItsReaders();
    void filterSelectsRows();
    void refusesBadKeysAndTokens();
    void cascadedDeletesAreBroadcast();
};

void LocalBackendRealtimeTest::deliversChangesOnlyToReaders()
{
    LocalBackendFixture f;
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QJsonObject bob = f.signUp(u"bob@example.com"_s);
    ChannelClient annClient(f), bobClient(f);
    QVERIFY(annClient.open && bobClient.open);
    const QJsonObject joined = annClient.join(u"realtime:notes-ann"_s, LocalBackendFixture::accessToken(ann));
    QCOMPARE(joined.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"ok"_s);
    const QJsonArray bindings = joined.value(u"payload"_s)
                                    .toObject()
                                    .value(u"response"_s)
                                    .toObject()
                                    .value(u"postgres_changes"_s)
                                    .toArray();
    QCOMPARE(bindings.size(), 1);
    const qint64 bindingId = bindings.first().toObject().value(u"id"_s).toInteger();
    QCOMPARE(bobClient.join(u"realtime:notes-bob"_s, LocalBackendFixture::accessToken(bob))
                 .value(u"payload"_s)
                 .toObject()
                 .value(u"status"_s)
                 .toString(),
        u"ok"_s);

    QCOMPARE(f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Live"_s}},
                  LocalBackendFixture::accessToken(ann))
                 .status,
        201);
    const QJsonObject change = annClient.waitFor(
        [](const QJsonObject &m) { return m.value(u"event"_s).toString() == u"postgres_changes"_s; });
    QCOMPARE(change.value(u"topic"_s).toString(), u"realtime:notes-ann"_s);
    const QJsonObject payload = change.value(u"payload"_s).toObject();
    QCOMPARE(payload.value(u"ids"_s).toArray(), QJsonArray {bindingId});
    const QJsonObject data = payload.value(u"data"_s).toObject();
    QCOMPARE(data.value(u"table"_s).toString(), u"notes"_s);
    QCOMPARE(data.value(u"schema"_s).toString(), u"public"_s);
    QCOMPARE(data.value(u"record"_s).toObject().value(u"title"_s).toString(), u"Live"_s);
    QCOMPARE(data.value(u"type"_s).toString(), u"INSERT"_s);
    QVERIFY(!data.value(u"commit_timestamp"_s).toString().isEmpty());
    QVERIFY(!data.value(u"columns"_s).toArray().isEmpty());

    bobClient.sync();
    QCOMPARE(bobClient.changes().size(), 0);

    // Updates and deletes arrive with the old row.
    const QString token = LocalBackendFixture::accessToken(ann);
    f.send("DELETE", u"/rest/v1/notes?title=eq.Live"_s, {}, {}, token);
    const QJsonObject deleted = annClient.waitFor([](const QJsonObject &m) {
        return m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"type"_s).toString()
            == u"DELETE"_s;
    });
    QCOMPARE(deleted.value(u"payload"_s)
                 .toObject()
                 .value(u"data"_s)
                 .toObject()
                 .value(u"old_record"_s)
                 .toObject()
                 .value(u"title"_s)
                 .toString(),
        u"Live"_s);

    // After leaving, nothing more arrives.
    annClient.push(u"realtime:notes-ann"_s, u"phx_leave"_s, {});
    QVERIFY(!annClient.replyTo(annClient.lastRef).isEmpty());
    const qsizetype before = annClient.changes().size();
    f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Later"_s}}, token);
    annClient.sync();
    QCOMPARE(annClient.changes().size(), before);
}

QJsonObject changeData(const QJsonObject &message)
{
    return message.value(u"payload"_s).toObject().value(u"data"_s).toObject();
}

void LocalBackendRealtimeTest::speaksBothSerializers_data()
{
    QTest::addColumn<QString>("vsn");
    QTest::addColumn<bool>("arrays");
    QTest::addRow("1.0.0: objects") << u"1.0.0"_s << false;
    QTest::addRow("2.0.0: arrays") << u"2.0.0"_s << true;
    QTest::addRow("no vsn: objects") << QString() << false;
}

void LocalBackendRealtimeTest::speaksBothSerializers()
{
    QFETCH(QString, vsn);
    QFETCH(bool, arrays);
    LocalBackendFixture f;
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    ChannelClient client(f, LocalBackendFixture::anonKey, vsn);
    QVERIFY(client.open);
    const QJsonArray sent {
        QJsonObject {{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"notes"_s}},
        QJsonObject {{u"event"_s, u"UPDATE"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"notes"_s},
            {u"filter"_s, u"position=gte.5"_s}},
    };
    const QJsonObject joined = client.join(u"realtime:both"_s, token, sent);
    const QJsonObject reply = joined.value(u"payload"_s).toObject();
    QCOMPARE(reply.value(u"status"_s).toString(), u"ok"_s);
    // Only the array form carries join_ref; a reply answers with the join's own refs.
    QCOMPARE(
        joined.value(u"join_ref"_s), arrays ? QJsonValue(client.lastRef) : QJsonValue(QJsonValue::Undefined));
    QCOMPARE(joined.value(u"ref"_s).toString(), client.lastRef);

    // Each binding comes back as sent plus its id: no "filter" where none was sent.
    const QJsonArray echoed = reply.value(u"response"_s).toObject().value(u"postgres_changes"_s).toArray();
    QCOMPARE(echoed.size(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        QJsonObject binding = echoed.at(i).toObject();
        QVERIFY(binding.value(u"id"_s).isDouble());
        binding.remove(u"id"_s);
        QCOMPARE(binding, sent.at(i).toObject());
    }
    const qint64 allId = echoed.at(0).toObject().value(u"id"_s).toInteger();

    f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Live"_s}, {u"position"_s, 1}}, token);
    const QJsonObject change = client.waitFor(
        [](const QJsonObject &m) { return m.value(u"event"_s).toString() == u"postgres_changes"_s; });
    QCOMPARE(change.value(u"payload"_s).toObject().value(u"ids"_s).toArray(), QJsonArray {allId});
    const QJsonObject data = changeData(change);
    QCOMPARE(data.value(u"type"_s).toString(), u"INSERT"_s);
    QCOMPARE(data.value(u"record"_s).toObject().value(u"title"_s).toString(), u"Live"_s);
    QVERIFY(!data.contains(u"old_record"_s));

    client.sync();
    for (const QJsonDocument &frame : std::as_const(client.frames))
        QCOMPARE(frame.isArray(), arrays);
}

void LocalBackendRealtimeTest::updateShowsOldRowOnlyToItsReaders()
{
    LocalBackendFixture f;
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QJsonObject bob = f.signUp(u"bob@example.com"_s);
    const QString annToken = LocalBackendFixture::accessToken(ann);
    const QString workspace = f.createWorkspace(ann, u"Studio"_s);
    // How Bob became a member is not what this checks.
    f.backend().database().query(
        u"INSERT INTO workspace_members (workspace_id, user_id, role) VALUES (?, ?, 'member')"_s,
        {workspace, LocalBackendFixture::userId(bob)});
    ChannelClient annClient(f), bobClient(f);
    annClient.join(u"realtime:ann"_s, annToken);
    bobClient.join(u"realtime:bob"_s, LocalBackendFixture::accessToken(bob));
    const QString id = f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"Private plan"_s}}, annToken,
                            {{"Prefer", "return=representation"}})
                           .array()
                           .first()
                           .toObject()
                           .value(u"id"_s)
                           .toString();

    // Moved into the shared workspace: Bob meets a new row, not the private one's old values.
    QCOMPARE(f.send("PATCH", u"/rest/v1/notes?id=eq."_s + id,
                  R"({"title":"Shared plan","workspace_id":")" + workspace.toUtf8() + R"("})", {}, annToken)
                 .status,
        204);
    const QJsonObject bobSees = changeData(bobClient.change(0));
    QCOMPARE(bobSees.value(u"type"_s).toString(), u"INSERT"_s);
    QCOMPARE(bobSees.value(u"record"_s).toObject().value(u"title"_s).toString(), u"Shared plan"_s);
    QVERIFY(!bobSees.contains(u"old_record"_s));
    const QJsonObject annSees = changeData(annClient.change(1));
    QCOMPARE(annSees.value(u"type"_s).toString(), u"UPDATE"_s);
    QCOMPARE(annSees.value(u"old_record"_s).toObject().value(u"title"_s).toString(), u"Private plan"_s);

    // Once he could read it, Bob's updates carry the old values.
    f.send("PATCH", u"/rest/v1/notes?id=eq."_s + id, R"({"title":"Shared plan 2"})", {}, annToken);
    const QJsonObject bobUpdate = changeData(bobClient.change(1));
    QCOMPARE(bobUpdate.value(u"type"_s).toString(), u"UPDATE"_s);
    QCOMPARE(bobUpdate.value(u"old_record"_s).toObject().value(u"title"_s).toString(), u"Shared plan"_s);
    bobClient.sync();
    for (const QJsonDocument &frame : std::as_const(bobClient.frames))
        QVERIFY(!frame.toJson().contains("Private plan"));
}

void LocalBackendRealtimeTest::filterSelectsRows()
{
    LocalBackendFixture f;
    const QString token = LocalBackendFixture::accessToken(f.signUp(u"ann@example.com"_s));
    ChannelClient client(f);
    QCOMPARE(client.join(u"realtime:pos"_s, token, u"position=gte.5"_s)
                 .value(u"payload"_s)
                 .toObject()
                 .value(u"status"_s)
                 .toString(),
        u"ok"_s);
    f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"low"_s}, {u"position"_s, 1}}, token);
    f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"high"_s}, {u"position"_s, 9}}, token);
    client.waitFor(
        [](const QJsonObject &m) { return m.value(u"event"_s).toString() == u"postgres_changes"_s; });
    client.sync();
    QCOMPARE(client.changes().size(), 1);
    QCOMPARE(client.changes()
                 .first()
                 .value(u"payload"_s)
                 .toObject()
                 .value(u"data"_s)
                 .toObject()
                 .value(u"record"_s)
                 .toObject()
                 .value(u"title"_s)
                 .toString(),
        u"high"_s);

    const QJsonObject badFilter = client.join(u"realtime:bad"_s, token, u"nope=eq.1"_s);
    QCOMPARE(badFilter.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"error"_s);
}

void LocalBackendRealtimeTest::refusesBadKeysAndTokens()
{
    LocalBackendFixture f;
    ChannelClient wrongKey(f, "not-the-key");
    QVERIFY(!wrongKey.open);
    ChannelClient wrongVersion(f, LocalBackendFixture::anonKey, u"3.0.0"_s);
    QVERIFY(!wrongVersion.open);

    ChannelClient client(f);
    QVERIFY(client.open);
    const QJsonObject refused = client.join(u"realtime:x"_s, u"forged.token.value"_s);
    QCOMPARE(refused.value(u"payload"_s).toObject().value(u"status"_s).toString(), u"error"_s);
    client.sync();
}

void LocalBackendRealtimeTest::cascadedDeletesAreBroadcast()
{
    LocalBackendFixture f;
    const QJsonObject ann = f.signUp(u"ann@example.com"_s);
    const QString token = LocalBackendFixture::accessToken(ann);
    const QString workspace = f.createWorkspace(ann, u"Studio"_s);
    f.post(u"/rest/v1/notes"_s, QJsonObject {{u"title"_s, u"In studio"_s}, {u"workspace_id"_s, workspace}},
        token);
    ChannelClient client(f);
    client.join(u"realtime:cascade"_s, token);

    QCOMPARE(f.send("DELETE", u"/rest/v1/workspaces?id=eq."_s + workspace, {}, {}, token).status, 204);
    const QJsonObject deleted = client.waitFor([](const QJsonObject &m) {
        return m.value(u"payload"_s).toObject().value(u"data"_s).toObject().value(u"type"_s).toString()
            == u"DELETE"_s;
    });
    QCOMPARE(deleted.value(u"payload"_s)
                 .toObject()
                 .value(u"data"_s)
                 .toObject()
                 .value(u"old_record"_s)
                 .toObject()
                 .value(u"title"_s)
                 .toString(),
        u"In studio"_s);
    QCOMPARE(f.rowCount(u"notes"_s), 0);
}

QTEST_GUILESS_MAIN(LocalBackendRealtimeTest)
#include "tst_localbackend_realtime.moc"
