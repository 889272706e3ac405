// The backup block as a person sees it, offscreen, light and dark, empty and with backups, and the
// restore confirmation. Screenshots land in the build folder for a look by eye.
#include "AppWindowProbe.h"
#include "FrameWaits.h"
#include "app/StoreModels.h"
#include "app/backup/AutomaticBackups.h"
#include "app/backup/BackupSettingsModel.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/appearance/AppearancePalettes.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"

#include <QQmlApplicationEngine>
#include <QScopeGuard>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QUuid viewAnn = QUuid::fromString(u"a1b2c3d4-0000-4000-8000-00000000000a"_s);

const char *windowQml = R"(
import QtQuick
import QtQuick.Controls
import Velto.App

ApplicationWindow {
    id: root
    required property BackupSettingsModel model
    width: 600
    height: 600
    visible: true
    color: palette.window
    BackupSettingsView {
        objectName: "block"
        x: 24
        y: 24
        width: root.width - 48
        model: root.model
    }
}
)";

} // namespace

class BackupSettingsViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Settings m_settings {m_dir.filePath(u"settings.ini"_s)};
    ManualClock m_clock {QDateTime(QDate(2026, 3, 4), QTime(9, 41), QTimeZone::utc())};
    AppearanceController m_appearance {&m_settings};
    std::unique_ptr<ModelContainer> m_store;
    std::unique_ptr<AutomaticBackups> m_automatic;
    std::unique_ptr<BackupSettingsModel> m_model;

    QString storePath() { return m_dir.filePath(u"default.store"_s); }

    std::unique_ptr<QQmlApplicationEngine> show(const QString &mode)
    {
        m_appearance.applyAppearanceMode(mode);
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(u"qrc:/qt/qml"_s);
        engine->setInitialProperties({{u"model"_s, QVariant::fromValue(m_model.get())}});
        engine->loadData(windowQml);
        if (engine->rootObjects().isEmpty())
            qFatal("backup block did not load");
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().front());
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("backup block not shown");
        return engine;
    }

    static QQuickWindow *window(QQmlApplicationEngine &engine)
    {
        return qobject_cast<QQuickWindow *>(engine.rootObjects().front());
    }

    static void save(QQmlApplicationEngine &engine, const QString &name)
    {
        QVERIFY(FrameWaits::waitForSettledFrame(*window(engine)));
        QVERIFY(window(engine)->grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
    }

    static QQuickItem *find(QQmlApplicationEngine &engine, const QString &name)
    {
        return window(engine)->findChild<QQuickItem *>(name);
    }

    /// The controls draw with the chosen palette, not with the one of the first window shown.
    static void checkDrawnIn(QQmlApplicationEngine &engine, const QString &mode)
    {
        const QPalette expected
            = mode == u"dark"_s ? AppearancePalettes::dark() : AppearancePalettes::light();
        auto *palette = find(engine, u"exportButton"_s)->property("palette").value<QObject *>();
        QCOMPARE(palette->property("button").value<QColor>(), expected.color(QPalette::Button));
        QCOMPARE(palette->property("buttonText").value<QColor>(), expected.color(QPalette::ButtonText));
        QCOMPARE(window(engine)->color(), expected.color(QPalette::Window));
    }

    void addBackups()
    {
        TimeEntry::Values values;
        values.note = u"Layout"_s;
        values.startedAt = m_clock.now();
        m_store->mainContext().insert(TimeEntry::make(values));
        m_automatic->runAutomaticBackupIfDue();
        m_clock.advance(3 * 3600 * 1000);
        m_model->exportBackup(QUrl::fromLocalFile(m_dir.filePath(u"export.store"_s)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        m_store = ModelContainer::open(StoreConfiguration::file(storePath()), storeModelTypes());
        m_automatic = std::make_unique<AutomaticBackups>(&m_settings, &m_clock, storePath());
        m_automatic->scheduleAutomaticBackups(m_store.get(), [] { return std::optional<QUuid>(); });
        m_model = std::make_unique<BackupSettingsModel>(
            BackupSettingsModel::Dependencies {&m_settings, &m_clock, [] { return std::optional(viewAnn); },
                m_store.get(), m_automatic.get(), storePath(), storeModelTypes()});
    }

    void showsTheEmptyListThenTheBackups()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            auto engine = show(mode);
            QVERIFY(find(*engine, u"emptyBackups"_s)->isVisible());
            checkDrawnIn(*engine, mode);
            save(*engine, u"backups-empty-%1.png"_s.arg(mode));
        }
        m_automatic->scheduleAutomaticBackups(m_store.get(), [] { return std::optional(viewAnn); });
        addBackups();
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            auto engine = show(mode);
            QVERIFY(!find(*engine, u"emptyBackups"_s)->isVisible());
            QCOMPARE(find(*engine, u"backupRows"_s)->property("count").toInt(), 2);
            save(*engine, u"backups-listed-%1.png"_s.arg(mode));
        }
    }

    void followsAnAppearanceChosenWhileShown()
    {
        auto engine = show(u"light"_s);
        m_appearance.applyAppearanceMode(u"dark"_s);
        checkDrawnIn(*engine, u"dark"_s);
        m_appearance.applyAppearanceMode(u"light"_s);
        checkDrawnIn(*engine, u"light"_s);
    }

    void keyboardFocusShowsOnEveryControl()
    {
        for (const QString &mode : {u"light"_s, u"dark"_s}) {
            auto engine = show(mode);
            QQuickWindow *shown = window(*engine);
            QTest::keyClick(shown, Qt::Key_Tab);
            QTRY_COMPARE(shown->activeFocusItem(), find(*engine, u"exportButton"_s));
            QVERIFY(find(*engine, u"exportButton"_s)->property("visualFocus").toBool());
            save(*engine, u"backups-focus-export-%1.png"_s.arg(mode));
            QTest::keyClick(shown, Qt::Key_Tab);
            QTRY_COMPARE(shown->activeFocusItem(), find(*engine, u"automaticSwitch"_s));
            save(*engine, u"backups-focus-switch-%1.png"_s.arg(mode));
        }
    }

    void restoreAsksFirst()
    {
        auto engine = show(u"light"_s);
        QCOMPARE(m_model->availableBackups().size(), 2);
        m_model->requestRestore(m_model->availableBackups().front().toMap().value(u"url"_s).toUrl());
        QObject *confirmation = window(*engine)->findChild<QObject *>(u"restoreConfirmation"_s);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        save(*engine, u"backups-restore-confirmation.png"_s);
        QMetaObject::invokeMethod(confirmation, "reject");
        QVERIFY(m_model->pendingRestorePath().isEmpty());
    }

    // Export Backup opens a save dialog in Documents with "Velto-backup.store", and its Save writes
    // the backup there. Last: its kept copy joins the list the tests above count.
    void exportWritesTheBackupWhereTheDialogSays()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(u"Documents"_s));
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        auto engine = show(u"light"_s);
        // Through the item tree: the dialog's rows are not the QObject children of the view.
        const auto item = [&](const QString &name) {
            return AppWindowProbe::findItem(window(*engine)->contentItem(), name);
        };
        const auto click = [&](const QString &name) {
            QQuickItem *target = item(name);
            QVERIFY2(target && target->isVisible(), qPrintable(name));
            QTest::mouseClick(window(*engine), Qt::LeftButton, {},
                target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        };
        click(u"exportButton"_s);
        QTRY_VERIFY(item(u"saveFileName"_s) && item(u"saveFileName"_s)->isVisible());
        QCOMPARE(item(u"saveFolderText"_s)->property("text").toString(), u"~/Documents"_s);
        QCOMPARE(item(u"saveFileName"_s)->property("text").toString(), u"Velto-backup.store"_s);
        QCOMPARE(item(u"saveDialogAccept"_s)->property("text").toString(), u"Save"_s);
        save(*engine, u"backups-export-dialog.png"_s);
        click(u"saveDialogAccept"_s);
        QTRY_VERIFY(QFile::exists(home.filePath(u"Documents/Velto-backup.store"_s)));
        QTRY_COMPARE(m_model->alertMessage(), u"Backup saved successfully."_s);
    }
};

QTEST_MAIN(BackupSettingsViewTest)
#include "tst_backupsettingsview.moc"
