#include "calendar/CalendarTaskCorrectionStore.h"
#include "platform/foundation/Settings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using OptionalId = std::optional<QString>;
using OptionalWorkspace = std::optional<QUuid>;

namespace {
const QUuid workspace(u"6f1c2a9e-0b7d-4c1e-9a3f-2d5e8b7c4a10"_s);
const QUuid otherWorkspace(u"0a1b2c3d-4e5f-4061-8728-394a5b6c7d8e"_s);
const QUuid taskA(u"11111111-2222-4333-8444-555555555555"_s);
const QUuid taskB(u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_s);
const QString prefix = u"6F1C2A9E-0B7D-4C1E-9A3F-2D5E8B7C4A10"_s;
} // namespace

class TestCalendarTaskCorrectionStore : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    QString settingsPath() const { return m_dir.filePath(u"settings.ini"_s); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_settings.reset();
        QFile::remove(settingsPath());
        m_settings = std::make_unique<Settings>(settingsPath());
    }

    void keys_data()
    {
        QTest::addColumn<OptionalId>("eventId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<OptionalWorkspace>("workspaceId");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("both keys") << OptionalId(u"  evt-1\n"_s) << u"Team Sync"_s
                                   << OptionalWorkspace(workspace)
                                   << QStringList {prefix + u"|s|evt-1"_s, prefix + u"|t|team sync"_s};
        QTest::addRow("accents, case, runs of space")
            << OptionalId() << u"  Café \t  Stand-up "_s << OptionalWorkspace(workspace)
            << QStringList {prefix + u"|t|cafe stand-up"_s};
        QTest::addRow("shouting, three spaces")
            << OptionalId() << u"TEAM   SYNC"_s << OptionalWorkspace(workspace)
            << QStringList {prefix + u"|t|team sync"_s};
        QTest::addRow("decomposed accent, no-break space")
            << OptionalId() << u"Re\u0301union\u00a0Équipe"_s << OptionalWorkspace(workspace)
            << QStringList {prefix + u"|t|reunion equipe"_s};
        QTest::addRow("blank id") << OptionalId(u" \n\t"_s) << u"Sync"_s << OptionalWorkspace()
                                  << QStringList {u"-|t|sync"_s};
        QTest::addRow("blank title") << OptionalId(u"evt"_s) << u"   "_s << OptionalWorkspace()
                                     << QStringList {u"-|s|evt"_s};
        QTest::addRow("nothing usable")
            << OptionalId() << QString() << OptionalWorkspace(workspace) << QStringList {};
    }
    void keys()
    {
        QFETCH(OptionalId, eventId);
        QFETCH(QString, title);
        QFETCH(OptionalWorkspace, workspaceId);
        QFETCH(QStringList, expected);
        QCOMPARE(CalendarTaskCorrectionStore::keys(eventId, title, workspaceId), expected);
    }

    void correctionsAreRememberedPerWorkspace()
    {
        {
            CalendarTaskCorrectionStore store(m_settings.get());
            QSignalSpy changed(&store, &CalendarTaskCorrectionStore::correctionsChanged);
            store.setCorrection(u"evt-1"_s, u"Team Sync"_s, taskA, workspace);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(
                store.corrections().value(prefix + u"|s|evt-1"_s), u"11111111-2222-4333-8444-555555555555"_s);
        }
        // Read back from the settings file by a store made later.
        m_settings.reset();
        m_settings = std::make_unique<Settings>(settingsPath());
        CalendarTaskCorrectionStore store(m_settings.get());
        // Another meeting with the same folded title gets the task through the title key.
        QCOMPARE(store.correctedTaskId(u"evt-2"_s, u"team   SYNC"_s, workspace), std::optional(taskA));
        QVERIFY(store.hasCorrection(u"evt-1"_s, QString(), workspace));
        QVERIFY(!store.hasCorrection(u"evt-1"_s, u"Team Sync"_s, otherWorkspace));
        QVERIFY(!store.hasCorrection(u"evt-1"_s, u"Team Sync"_s, std::nullopt));
    }

    void lookupOrder_data()
    {
        QTest::addColumn<QString>("idValue");
        QTest::addColumn<QString>("titleValue");
        QTest::addColumn<std::optional<QUuid>>("expected");
        QTest::addRow("id key wins") << taskB.toString(QUuid::WithoutBraces)
                                     << taskA.toString(QUuid::WithoutBraces) << std::optional(taskB);
        QTest::addRow("bad id value passed over")
            << u"not-a-uuid"_s << taskA.toString(QUuid::WithoutBraces) << std::optional(taskA);
        QTest::addRow("no value reads as a UUID") << u"not-a-uuid"_s << u""_s << std::optional<QUuid>();
    }
    void lookupOrder()
    {
        QFETCH(QString, idValue);
        QFETCH(QString, titleValue);
        QFETCH(std::optional<QUuid>, expected);
        m_settings->setValue(CalendarTaskCorrectionStore::correctionsKey,
            QMap<QString, QString> {{u"-|s|evt"_s, idValue}, {u"-|t|sync"_s, titleValue}});
        CalendarTaskCorrectionStore store(m_settings.get());
        QCOMPARE(store.correctedTaskId(u"evt"_s, u"Sync"_s, std::nullopt), expected);
        QCOMPARE(store.hasCorrection(u"evt"_s, u"Sync"_s, std::nullopt), expected.has_value());
    }

    void malformedStoredValueReadsAsNone_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addRow("a text") << QVariant(u"text:{\"-|t|sync\":\"x\"}"_s);
        QTest::addRow("a map with a number") << QVariant(u"map:{\"-|t|sync\":\"x\",\"-|s|e\":3}"_s);
        QTest::addRow("not JSON") << QVariant(u"map:{"_s);
    }
    void malformedStoredValueReadsAsNone()
    {
        QFETCH(QVariant, stored);
        m_settings.reset();
        QSettings(settingsPath(), QSettings::IniFormat)
            .setValue(CalendarTaskCorrectionStore::correctionsKey, stored);
        m_settings = std::make_unique<Settings>(settingsPath());
        CalendarTaskCorrectionStore store(m_settings.get());
        QVERIFY(store.corrections().isEmpty());
        // Overwritten at the next write.
        store.setCorrection(std::nullopt, u"Sync"_s, taskA, std::nullopt);
        QCOMPARE(m_settings->textMap(CalendarTaskCorrectionStore::correctionsKey)->size(), 1);
    }

    void removal()
    {
        CalendarTaskCorrectionStore store(m_settings.get());
        store.setCorrection(u"evt"_s, u"Sync"_s, taskA, workspace);
        store.setCorrection(u"other"_s, u"Planning"_s, taskB, workspace);
        QSignalSpy written(m_settings.get(), &Settings::valueChanged);

        store.removeCorrection(u"unknown"_s, u"Unknown"_s, workspace);
        store.removeCorrection(u"evt"_s, u"Sync"_s, otherWorkspace);
        QCOMPARE(written.count(), 0);

        store.removeCorrection(u"evt"_s, u"sync"_s, workspace);
        QCOMPARE(written.count(), 1);
        QCOMPARE(m_settings->textMap(CalendarTaskCorrectionStore::correctionsKey)->keys(),
            (QStringList {prefix + u"|s|other"_s, prefix + u"|t|planning"_s}));
        QVERIFY(!store.hasCorrection(std::nullopt, u"Sync"_s, workspace));
    }
};

QTEST_GUILESS_MAIN(TestCalendarTaskCorrectionStore)
#include "tst_calendartaskcorrectionstore.moc"
