#include "platform/foundation/Settings.h"
#include "platform/shortcuts/ControllableGlobalShortcutRegistrar.h"
#include "platform/shortcuts/X11GlobalShortcutRegistrar.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr QKeyCombination superK {Qt::MetaModifier, Qt::Key_K};
constexpr QKeyCombination ctrlAltT {Qt::ControlModifier | Qt::AltModifier, Qt::Key_T};
} // namespace

class GlobalShortcutRegistrarTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<Settings>(
            m_dir.filePath(u"settings-%1.ini"_s.arg(QRandomGenerator::global()->generate())));
    }

    void storesShortcutsAsPortableText()
    {
        ControllableGlobalShortcutRegistrar registrar(m_settings.get());
        registrar.setShortcut(u"commandPalette"_s, superK);
        QCOMPARE(m_settings->text(GlobalShortcutRegistrar::settingsKey(u"commandPalette"_s)), u"Meta+K"_s);
        QCOMPARE(registrar.shortcut(u"commandPalette"_s), superK);

        // A cleared shortcut stays stored as an empty entry.
        registrar.setShortcut(u"commandPalette"_s, std::nullopt);
        QVERIFY(m_settings->contains(GlobalShortcutRegistrar::settingsKey(u"commandPalette"_s)));
        QCOMPARE(registrar.shortcut(u"commandPalette"_s), std::nullopt);
    }

    void takesAKeyOnceAndRunsEveryHandlerOfEveryNameOnRelease()
    {
        ControllableGlobalShortcutRegistrar registrar(m_settings.get());
        registrar.setShortcut(u"a"_s, ctrlAltT);
        registrar.setShortcut(u"b"_s, ctrlAltT);
        // Nothing is taken until a handler wants the key.
        QVERIFY(registrar.grabbed().isEmpty());

        QStringList ran;
        registrar.onKeyUp(u"a"_s, [&ran] { ran << u"a1"_s; });
        registrar.onKeyUp(u"a"_s, [&ran] { ran << u"a2"_s; });
        registrar.onKeyDown(u"b"_s, [&ran] { ran << u"b down"_s; });
        registrar.onKeyUp(u"b"_s, [&ran] { ran << u"b up"_s; });
        QCOMPARE(registrar.grabbed(), QList<QKeyCombination> {ctrlAltT});

        QVERIFY(registrar.pressAndRelease(ctrlAltT));
        QCOMPARE(ran, (QStringList {u"b down"_s, u"a1"_s, u"a2"_s, u"b up"_s}));

        // A new key for one name: the old key stays taken for the other, the new one is taken too.
        ran.clear();
        registrar.setShortcut(u"a"_s, superK);
        QCOMPARE(registrar.grabbed().size(), 2);
        QVERIFY(registrar.pressAndRelease(superK));
        QCOMPARE(ran, (QStringList {u"a1"_s, u"a2"_s}));
        registrar.setShortcut(u"b"_s, std::nullopt);
        QCOMPARE(registrar.grabbed(), QList<QKeyCombination> {superK});
    }

    void reportsARefusedKeyPerName()
    {
        ControllableGlobalShortcutRegistrar registrar(m_settings.get());
        registrar.refuse(superK);
        QSignalSpy refused(&registrar, &GlobalShortcutRegistrar::grabRefused);
        registrar.setShortcut(u"commandPalette"_s, superK);
        registrar.setShortcut(u"startStopTimer"_s, ctrlAltT);
        registrar.onKeyUp(u"startStopTimer"_s, [] {});
        registrar.onKeyUp(u"commandPalette"_s, [] {});

        QCOMPARE(registrar.refusedNames(), QStringList {u"commandPalette"_s});
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first(), (QList<QVariant> {u"commandPalette"_s, u"Meta+K"_s}));
        QCOMPARE(registrar.grabbed(), QList<QKeyCombination> {ctrlAltT});

        // Recording another key lifts the refusal.
        registrar.setShortcut(u"commandPalette"_s, QKeyCombination(Qt::MetaModifier, Qt::Key_P));
        QVERIFY(registrar.refusedNames().isEmpty());
    }

    void takesNothingWhereUnsupported()
    {
        ControllableGlobalShortcutRegistrar registrar(m_settings.get());
        registrar.setSupported(false);
        registrar.setShortcut(u"a"_s, superK);
        registrar.onKeyUp(u"a"_s, [] {});
        QVERIFY(registrar.grabbed().isEmpty());
        QVERIFY(registrar.refusedNames().isEmpty());

        // Offscreen there is no X server to take keys from.
        X11GlobalShortcutRegistrar x11(m_settings.get());
        QVERIFY(!x11.isSupported());
        x11.onKeyUp(u"a"_s, [] {});
        QVERIFY(x11.refusedNames().isEmpty());
    }
};

QTEST_MAIN(GlobalShortcutRegistrarTest)
#include "tst_globalshortcutregistrar.moc"
