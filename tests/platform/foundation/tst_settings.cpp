#include "platform/foundation/Settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class SettingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(u"settings.ini"_s); }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void readsBackEachType()
    {
        Settings settings(path());
        settings.setValue(u"launchAtLogin"_s, true);
        settings.setValue(u"timeRoundingMinutes"_s, 15);
        settings.setValue(u"big"_s, qint64(1) << 40);
        settings.setValue(u"ratio"_s, 0.1);
        settings.setValue(u"appearance"_s, u"dark=1;ä ✓"_s);
        settings.setValue(u"empty"_s, QString());
        settings.setValue(u"blob"_s, QByteArray("\x00\x01\xff", 3));
        settings.setValue(u"calendars"_s, QStringList {u"Work"_s, u"a,b"_s, QString()});
        const QMap<QString, QString> corrections {{u"-|t|café"_s, u"id"_s}, {u"\"quoted\""_s, QString()}};
        settings.setValue(u"corrections"_s, corrections);
        QCOMPARE(settings.boolean(u"launchAtLogin"_s), true);
        QCOMPARE(settings.integer(u"timeRoundingMinutes"_s), 15);
        QCOMPARE(settings.integer(u"big"_s), qint64(1) << 40);
        QCOMPARE(settings.real(u"ratio"_s), 0.1);
        QCOMPARE(settings.text(u"appearance"_s), u"dark=1;ä ✓"_s);
        QCOMPARE(settings.text(u"empty"_s), QString());
        QCOMPARE(settings.data(u"blob"_s), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(settings.textList(u"calendars"_s), (QStringList {u"Work"_s, u"a,b"_s, QString()}));
        QCOMPARE(settings.textList(u"missing"_s), std::nullopt);
        QCOMPARE(settings.textMap(u"corrections"_s), corrections);
    }

    // A value read with another type counts as absent.
    void typesDoNotCross_data()
    {
        QTest::addColumn<int>("written");
        QTest::addRow("boolean") << 0;
        QTest::addRow("integer") << 1;
        QTest::addRow("real") << 2;
        QTest::addRow("text") << 3;
        QTest::addRow("data") << 4;
        QTest::addRow("list") << 5;
        QTest::addRow("map") << 6;
    }
    void typesDoNotCross()
    {
        QFETCH(int, written);
        Settings settings(path());
        const QString key = u"value"_s;
        switch (written) {
        case 0:
            settings.setValue(key, true);
            break;
        case 1:
            settings.setValue(key, 10);
            break;
        case 2:
            settings.setValue(key, 10.0);
            break;
        case 3:
            settings.setValue(key, u"10"_s);
            break;
        case 4:
            settings.setValue(key, QByteArray("10"));
            break;
        case 5:
            settings.setValue(key, QStringList {u"10"_s});
            break;
        case 6:
            settings.setValue(key, QMap<QString, QString> {{u"10"_s, u"10"_s}});
            break;
        }
        settings.sync();
        Settings reread(path());
        QCOMPARE(reread.boolean(key).has_value(), written == 0);
        QCOMPARE(reread.integer(key).has_value(), written == 1);
        QCOMPARE(reread.real(key).has_value(), written == 2);
        QCOMPARE(reread.text(key).has_value(), written == 3);
        QCOMPARE(reread.data(key).has_value(), written == 4);
        QCOMPARE(reread.textList(key).has_value(), written == 5);
        QCOMPARE(reread.textMap(key).has_value(), written == 6);
        QVERIFY(reread.contains(key));
    }

    void untaggedOrDamagedValuesAreAbsent()
    {
        {
            QSettings raw(path(), QSettings::IniFormat);
            raw.setValue(u"plain"_s, u"10"_s);
            raw.setValue(u"badInt"_s, u"int:ten"_s);
            raw.setValue(u"badList"_s, u"list:[1,2]"_s);
        }
        Settings settings(path());
        QCOMPARE(settings.text(u"plain"_s), std::nullopt);
        QCOMPARE(settings.integer(u"plain"_s), std::nullopt);
        QCOMPARE(settings.integer(u"badInt"_s), std::nullopt);
        QCOMPARE(settings.textList(u"badList"_s), std::nullopt);
    }

    void survivesRestartAndIsSharedAfterSync()
    {
        {
            Settings settings(path());
            settings.setValue(u"idleThresholdMinutes"_s, 5);
        } // destroyed without an explicit sync, as at quit
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("idleThresholdMinutes=int:5"));
        Settings first(path());
        QCOMPARE(first.integer(u"idleThresholdMinutes"_s), 5);

        Settings second(path());
        first.setValue(u"idleThresholdMinutes"_s, 10);
        first.remove(u"gone"_s);
        first.sync();
        second.sync();
        QCOMPARE(second.integer(u"idleThresholdMinutes"_s), 10);
        second.remove(u"idleThresholdMinutes"_s);
        second.sync();
        first.sync();
        QCOMPARE(first.integer(u"idleThresholdMinutes"_s), std::nullopt);
        QVERIFY(!first.contains(u"idleThresholdMinutes"_s));
    }

    void userKeyUsesLowerCaseId()
    {
        const QUuid user(u"{0F8FAD5B-D9CB-469F-A165-70867728950E}"_s);
        QCOMPARE(Settings::userKey(u"autoBackupEnabled"_s, user),
            u"autoBackupEnabled.user.0f8fad5b-d9cb-469f-a165-70867728950e"_s);
        Settings settings(path());
        settings.setValue(Settings::userKey(u"autoBackupEnabled"_s, user), false);
        QCOMPARE(settings.boolean(Settings::userKey(u"autoBackupEnabled"_s, user)), false);
        QCOMPARE(settings.boolean(u"autoBackupEnabled"_s), std::nullopt);
    }

    void signalsChangesOnly()
    {
        Settings settings(path());
        QSignalSpy spy(&settings, &Settings::valueChanged);
        int watched = 0;
        QObject context;
        settings.watch(u"a"_s, &context, [&watched] { ++watched; });

        settings.setValue(u"a"_s, 1);
        settings.setValue(u"a"_s, 1); // same value: no signal
        settings.setValue(u"a"_s, true); // same text, other type: a change
        settings.setValue(u"b"_s, 1);
        settings.remove(u"a"_s);
        settings.remove(u"a"_s); // nothing to remove
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), u"a"_s);
        QCOMPARE(spy.at(2).at(0).toString(), u"b"_s);
        QCOMPARE(watched, 3);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
