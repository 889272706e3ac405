// The hourly backup check: when a backup is due, where it goes for each user, and which old
// automatic copies pruning deletes.
#include "app/StoreModels.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupFolder.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QUuid ann = QUuid::fromString(u"A1B2C3D4-0000-4000-8000-00000000000A"_s);
const QUuid bob = QUuid::fromString(u"B1B2C3D4-0000-4000-8000-00000000000B"_s);

void touch(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class AutomaticBackupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AutomaticBackups> m_backups;
    std::optional<QUuid> m_user = ann;

    double nowSeconds() const { return double(m_clock->now().toMSecsSinceEpoch()) / 1000.0; }
    QString folder(const QUuid &user) const
    {
        return m_dir->filePath(u"Accounts/"_s + UuidText::lower(user) + u"/Backups"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<Settings>(m_dir->filePath(u"settings.ini"_s));
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()));
        const QString storePath = m_dir->filePath(u"default.store"_s);
        m_store = ModelContainer::open(StoreConfiguration::file(storePath), storeModelTypes());
        m_backups = std::make_unique<AutomaticBackups>(m_settings.get(), m_clock.get(), storePath);
        m_user = ann;
    }

    void cleanup()
    {
        m_backups.reset();
        m_store.reset();
    }

    void backsUpOnlyWhenDue_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<QVariant>("intervalHours");
        QTest::addColumn<double>("lastSecondsAgo"); // negative: never backed up
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("due");
        const QVariant absent;
        QTest::addRow("never backed up") << absent << absent << -1.0 << true << true;
        QTest::addRow("signed out") << absent << absent << -1.0 << false << false;
        QTest::addRow("switched off") << QVariant(false) << absent << -1.0 << true << false;
        QTest::addRow("a text counts as on") << QVariant(u"no"_s) << absent << -1.0 << true << true;
        QTest::addRow("default six hours, not yet") << absent << absent << 21599.0 << true << false;
        QTest::addRow("exactly the interval ago") << absent << absent << 21600.0 << true << true;
        QTest::addRow("zero hours counts as one") << absent << QVariant(0) << 3600.0 << true << true;
        QTest::addRow("negative hours count as one") << absent << QVariant(-5) << 3599.0 << true << false;
        QTest::addRow("thirty hours used as stored")
            << absent << QVariant(30) << 29.0 * 3600 << true << false;
        QTest::addRow("thirty hours passed") << absent << QVariant(30) << 30.0 * 3600 << true << true;
    }

    void backsUpOnlyWhenDue()
    {
        QFETCH(QVariant, enabled);
        QFETCH(QVariant, intervalHours);
        QFETCH(double, lastSecondsAgo);
        QFETCH(bool, signedIn);
        QFETCH(bool, due);
        if (enabled.typeId() == QMetaType::Bool)
            m_settings->setValue(BackupFolder::key(BackupFolder::enabledKey, ann), enabled.toBool());
        else if (enabled.isValid())
            m_settings->setValue(BackupFolder::key(BackupFolder::enabledKey, ann), enabled.toString());
        if (intervalHours.isValid())
            m_settings->setValue(BackupFolder::key(BackupFolder::intervalKey, ann), intervalHours.toInt());
        const double last = lastSecondsAgo < 0 ? 0 : nowSeconds() - lastSecondsAgo;
        if (last > 0)
            m_settings->setValue(BackupFolder::key(BackupFolder::lastAutomaticKey, ann), last);

        m_backups->scheduleAutomaticBackups(m_store.get(),
            [signedIn]() -> std::optional<QUuid> { return signedIn ? std::optional(ann) : std::nullopt; });

        QVERIFY(m_backups->isScheduled());
        QCOMPARE(namesIn(folder(ann)),
            due ? QStringList {u"Velto-auto-2026-03-04-"_s
                + QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())
                      .toLocalTime()
                      .toString(u"HHmmss"_s)
                + u".store"_s}
                : QStringList());
        const double expected = due ? nowSeconds() : last;
        QCOMPARE(
            m_settings->real(BackupFolder::key(BackupFolder::lastAutomaticKey, ann)).value_or(0), expected);
        QCOMPARE(m_settings->real(BackupFolder::key(BackupFolder::lastBackupKey, ann)).value_or(0),
            due ? nowSeconds() : 0.0);
    }

    void eachUserHasTheirOwnKeysAndFolder()
    {
        TimeEntry::Values values;
        values.note = u"Layout"_s;
        values.startedAt = m_clock->now();
        m_store->mainContext().insert(TimeEntry::make(values));
        // Unsaved on purpose: the check saves before it copies.

        m_backups->scheduleAutomaticBackups(m_store.get(), [this] { return m_user; });
        m_user = bob;
        m_clock->advance(1000);
        m_backups->runAutomaticBackupIfDue();

        QCOMPARE(namesIn(folder(ann)).size(), 1);
        QCOMPARE(namesIn(folder(bob)).size(), 1);
        QVERIFY(m_settings->contains(u"lastAutomaticBackupDate.user.a1b2c3d4-0000-4000-8000-00000000000a"_s));
        QVERIFY(m_settings->contains(u"lastAutomaticBackupDate.user.b1b2c3d4-0000-4000-8000-00000000000b"_s));
        QVERIFY(!m_settings->contains(BackupFolder::lastAutomaticKey));

        const QString copy = QDir(folder(bob)).filePath(namesIn(folder(bob)).front());
        auto opened = ModelContainer::open(StoreConfiguration::readOnlyFile(copy), storeModelTypes());
        QCOMPARE(opened->mainContext().fetch<TimeEntry>().size(), size_t(1));
        QCOMPARE(opened->mainContext().fetch<TimeEntry>().front()->note(), u"Layout"_s);
    }

    void pruningKeepsTheNewestAutomaticCopiesOnly()
    {
        const QString dir = folder(ann);
        QVERIFY(QDir().mkpath(dir));
        const QDateTime base(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc());
        for (int i = 0; i < 11; ++i)
            touch(dir + u"/Velto-auto-2026-01-%1-080000.store"_s.arg(i + 1, 2, 10, QLatin1Char('0')),
                base.addDays(i));
        touch(dir + u"/Velto-auto-2026-01-01-080000.store-wal"_s, base.addDays(20));
        touch(dir + u"/Velto-auto-2026-01-01-080000.store-shm"_s, base.addDays(20));
        // Not automatic copies: never counted, never deleted, however old.
        touch(dir + u"/Velto-2025-12-01-080000.store"_s, base.addYears(-1));
        touch(dir + u"/other.store"_s, base.addYears(-1));
        touch(dir + u"/Velto-auto-notes.txt"_s, base.addYears(-1));

        AutomaticBackups::pruneAutomaticBackups(dir, 10);

        const QStringList left = namesIn(dir);
        QCOMPARE(left.size(), 13);
        QVERIFY(!left.contains(u"Velto-auto-2026-01-01-080000.store"_s));
        QVERIFY(!left.contains(u"Velto-auto-2026-01-01-080000.store-wal"_s));
        QVERIFY(!left.contains(u"Velto-auto-2026-01-01-080000.store-shm"_s));
        QVERIFY(left.contains(u"Velto-auto-2026-01-02-080000.store"_s));
        QVERIFY(left.contains(u"Velto-2025-12-01-080000.store"_s));
    }

    void aRetentionBelowOneKeepsOne_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("kept");
        QTest::addRow("0 keeps one") << 0 << 1;
        QTest::addRow("-4 keeps one") << -4 << 1;
        QTest::addRow("2 keeps two") << 2 << 2;
    }

    // Below the screen's three, the check still keeps what is stored, down to one copy.
    void aRetentionBelowOneKeepsOne()
    {
        QFETCH(int, stored);
        QFETCH(int, kept);
        m_settings->setValue(BackupFolder::key(BackupFolder::retentionKey, ann), stored);
        const QString dir = folder(ann);
        QVERIFY(QDir().mkpath(dir));
        for (int i = 0; i < 4; ++i)
            touch(dir + u"/Velto-auto-2026-01-0%1-080000.store"_s.arg(i + 1),
                QDateTime(QDate(2026, 1, i + 1), QTime(8, 0)));

        m_backups->scheduleAutomaticBackups(m_store.get(), [] { return std::optional(ann); });

        QCOMPARE(BackupFolder::Schedule::read(*m_settings, ann).retentionCount, kept);
        QCOMPARE(namesIn(dir).size(), kept);
        QVERIFY(!namesIn(dir).contains(u"Velto-auto-2026-01-01-080000.store"_s));
    }
};

QTEST_GUILESS_MAIN(AutomaticBackupsTest)
#include "tst_automaticbackups.moc"
