#include "EventLoopWaits.h"
#include "backend/SupabaseConfig.h"
#include "platform/supabase/AwaitBlocking.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QNetworkAccessManager>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

/// Where the project address and key come from, the fallback with its warning lines, and the
/// check that tells the sign-in paths whether this build can sign in.
class SupabaseConfigTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeResource(const QByteArray &json)
    {
        const QString path = m_dir.filePath(u"Supabase-%1.json"_s.arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write fixture");
        file.write(json);
        return path;
    }
    int m_files = 0;

private Q_SLOTS:
    void looksUpResourceThenEnvironment_data()
    {
        QTest::addColumn<QByteArray>("resource"); // empty: no resource file
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("expected");
        QTest::addRow("resource wins") << QByteArray("{\"SUPABASE_URL\":\"https://a.supabase.co\"}")
                                       << u"https://env.supabase.co"_s << u"https://a.supabase.co"_s;
        QTest::addRow("empty string in resource")
            << QByteArray("{\"SUPABASE_URL\":\"\"}") << u"https://env.supabase.co"_s
            << u"https://env.supabase.co"_s;
        QTest::addRow("number in resource") << QByteArray("{\"SUPABASE_URL\":42}")
                                            << u"https://env.supabase.co"_s << u"https://env.supabase.co"_s;
        QTest::addRow("boolean in resource") << QByteArray("{\"SUPABASE_URL\":true}")
                                             << u"https://env.supabase.co"_s << u"https://env.supabase.co"_s;
        QTest::addRow("not a dictionary") << QByteArray("[\"https://a.supabase.co\"]")
                                          << u"https://env.supabase.co"_s << u"https://env.supabase.co"_s;
        QTest::addRow("unreadable text") << QByteArray("SUPABASE_URL=https://a")
                                         << u"https://env.supabase.co"_s << u"https://env.supabase.co"_s;
        QTest::addRow("no resource") << QByteArray() << u"https://env.supabase.co"_s
                                     << u"https://env.supabase.co"_s;
        QTest::addRow("nowhere") << QByteArray() << QString() << QString();
        QTest::addRow("blanks kept") << QByteArray("{\"SUPABASE_URL\":\"  \"}") << QString() << u"  "_s;
    }

    void looksUpResourceThenEnvironment()
    {
        QFETCH(QByteArray, resource);
        QFETCH(QString, environment);
        QFETCH(QString, expected);
        SupabaseConfig::Sources sources;
        sources.resourcePaths = {m_dir.filePath(u"absent.json"_s)};
        if (!resource.isEmpty())
            sources.resourcePaths.append(writeResource(resource));
        if (!environment.isEmpty())
            sources.environment.insert(u"SUPABASE_URL"_s, environment);
        QCOMPARE(SupabaseConfig::lookupValue(u"SUPABASE_URL"_s, sources), expected);
    }

    // The user's own file (which the run command writes for a start at login) fills in only what
    // the environment leaves out, so a variable set for one run still wins.
    void userFileComesAfterTheEnvironment()
    {
        SupabaseConfig::Sources sources;
        sources.fallbackPaths = {writeResource(
            "{\"SUPABASE_URL\":\"http://127.0.0.1:54321\",\"SUPABASE_ANON_KEY\":\"local-key\"}")};
        sources.environment.insert(u"SUPABASE_URL"_s, u"https://hosted.supabase.co"_s);
        QCOMPARE(SupabaseConfig::lookupValue(u"SUPABASE_URL"_s, sources), u"https://hosted.supabase.co"_s);
        QCOMPARE(SupabaseConfig::lookupValue(u"SUPABASE_ANON_KEY"_s, sources), u"local-key"_s);
        sources.resourcePaths = {writeResource("{\"SUPABASE_URL\":\"https://bundled.supabase.co\"}")};
        QCOMPARE(SupabaseConfig::lookupValue(u"SUPABASE_URL"_s, sources), u"https://bundled.supabase.co"_s);
    }

    void firstExistingResourceDecides()
    {
        SupabaseConfig::Sources sources;
        sources.resourcePaths = {writeResource("{\"SUPABASE_ANON_KEY\":\"from-config-folder\"}"),
            writeResource("{\"SUPABASE_ANON_KEY\":\"bundled\"}")};
        QCOMPARE(SupabaseConfig::lookupValue(u"SUPABASE_ANON_KEY"_s, sources), u"from-config-folder"_s);
    }

    void fallsBackToPlaceholdersWithWarnings()
    {
        QByteArray warnings;
        QCOMPARE(
            SupabaseConfig::resolveURL(QString(), &warnings), QUrl(SupabaseConfig::placeholderURLString));
        QCOMPARE(SupabaseConfig::resolveAnonKey(QString(), &warnings), SupabaseConfig::placeholderAnonKey);
        QCOMPARE(QString::fromUtf8(warnings),
            u"[SupabaseConfig] \u26A0\uFE0F  SUPABASE_URL missing or invalid \u2014 using placeholder\n"
            u"[SupabaseConfig] \u26A0\uFE0F  SUPABASE_ANON_KEY missing \u2014 using placeholder\n"_s);

        warnings.clear();
        QCOMPARE(SupabaseConfig::resolveURL(u"not a url"_s, &warnings),
            QUrl(SupabaseConfig::placeholderURLString));
        QVERIFY(warnings.contains("SUPABASE_URL missing or invalid"));

        warnings.clear();
        QCOMPARE(SupabaseConfig::resolveURL(u"https://abc.supabase.co"_s, &warnings),
            QUrl(u"https://abc.supabase.co"_s));
        QCOMPARE(SupabaseConfig::resolveAnonKey(SupabaseConfig::placeholderAnonKey, &warnings),
            SupabaseConfig::placeholderAnonKey);
        QCOMPARE(SupabaseConfig::resolveAnonKey(u" key "_s, &warnings), u" key "_s); // untrimmed
        QVERIFY(warnings.isEmpty());
    }

    void placeholdersHaveTheAgreedShape()
    {
        QCOMPARE(SupabaseConfig::placeholderAnonKey.size(), 20);
        const QUrl placeholder(SupabaseConfig::placeholderURLString);
        QVERIFY(placeholder.isValid());
        QVERIFY(placeholder.host().endsWith(u".supabase.co"_s));
    }

    void checksTheConfiguration_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message"); // empty: can sign in
        const QString good = u"https://abc.supabase.co"_s;
        QTest::addRow("both missing")
            << QString() << QString() << u"Velto is missing its Supabase URL. This build cannot sign in."_s;
        QTest::addRow("blank address")
            << u" \n "_s << u"key"_s << u"Velto is missing its Supabase URL. This build cannot sign in."_s;
        QTest::addRow("unparsable address")
            << u"https://exa mple"_s << u"key"_s
            << u"Velto has an invalid Supabase URL. This build cannot sign in."_s;
        QTest::addRow("relative address")
            << u"abc"_s << u"key"_s << u"Velto has an invalid Supabase URL. This build cannot sign in."_s;
        QTest::addRow("placeholder address, no key")
            << SupabaseConfig::placeholderURLString << QString()
            << u"Velto is using placeholder Supabase settings. This build cannot sign in."_s;
        QTest::addRow("no key") << good << u"  "_s
                                << u"Velto is missing its Supabase API key. This build cannot sign in."_s;
        QTest::addRow("placeholder key")
            << good << SupabaseConfig::placeholderAnonKey
            << u"Velto is using a placeholder Supabase API key. This build cannot sign in."_s;
        QTest::addRow("placeholder key in another case is a key")
            << good << SupabaseConfig::placeholderAnonKey.toUpper() << QString();
        QTest::addRow("blanks around both") << u"  "_s + good + u"\n"_s << u"\tkey "_s << QString();
        QTest::addRow("fine") << good << u"key"_s << QString();
    }

    void checksTheConfiguration()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QFETCH(QString, message);
        QCOMPARE(SupabaseConfig::configurationIssue(address, key).value_or(QString()), message);
    }

    // A build with no backend contacts no host: not the placeholder, not anything a stored
    // session or a screen asks for.
    void aRefusingClientSendsNothing()
    {
        class CountingManager : public QNetworkAccessManager {
        public:
            int created = 0;

        protected:
            QNetworkReply *createRequest(
                Operation op, const QNetworkRequest &request, QIODevice *data) override
            {
                if (!request.url().isEmpty())
                    ++created;
                return QNetworkAccessManager::createRequest(op, request, data);
            }
        } network;
        SupabaseClientOptions options;
        options.network = &network;
        options.refusal = u"No backend. "_s + SupabaseConfig::setupHint();
        SupabaseClient client(
            QUrl(SupabaseConfig::placeholderURLString), SupabaseConfig::placeholderAnonKey, options);
        const auto refusedWith = [&](auto task) {
            try {
                awaitBlocking(std::move(task));
            } catch (const SupabaseError &error) {
                return error.message();
            }
            return QString();
        };
        QCOMPARE(refusedWith(client.rpc(u"get_time_totals"_s)), options.refusal);
        QCOMPARE(
            refusedWith(client.auth().signInWithPassword(u"ann@example.com"_s, u"pw"_s)), options.refusal);
        QCOMPARE(refusedWith(client.functions().invoke(u"ai-chat"_s, {})), options.refusal);
        client.realtime().ensureConnected();
        EventLoopWaits::runDueEvents(); // a connection attempt would have been made by now
        QVERIFY(!client.realtime().isConnected());
        QCOMPARE(network.created, 0);
    }
};

QTEST_GUILESS_MAIN(SupabaseConfigTest)
#include "tst_supabaseconfig.moc"
