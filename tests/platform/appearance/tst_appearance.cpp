#include "platform/appearance/AppearanceController.h"
#include "platform/appearance/AppearancePalettes.h"
#include "platform/foundation/Settings.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class AppearanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QPalette m_platformPalette;

private Q_SLOTS:
    void initTestCase() { m_platformPalette = QGuiApplication::palette(); }

    void storedModeIsAppliedOnTheNextTurn_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AppearanceController::Appearance>("expected");
        QTest::addRow("absent") << QVariant() << AppearanceController::Appearance::System;
        QTest::addRow("light") << QVariant(u"light"_s) << AppearanceController::Appearance::Light;
        QTest::addRow("dark") << QVariant(u"dark"_s) << AppearanceController::Appearance::Dark;
        QTest::addRow("capitalised") << QVariant(u"Dark"_s) << AppearanceController::Appearance::System;
        QTest::addRow("unknown") << QVariant(u"sepia"_s) << AppearanceController::Appearance::System;
        QTest::addRow("not a text") << QVariant(true) << AppearanceController::Appearance::System;
    }

    void storedModeIsAppliedOnTheNextTurn()
    {
        QFETCH(QVariant, stored);
        QFETCH(AppearanceController::Appearance, expected);
        Settings settings(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".ini"_s));
        if (stored.typeId() == QMetaType::QString)
            settings.setValue(u"appearanceMode"_s, stored.toString());
        else if (stored.typeId() == QMetaType::Bool)
            settings.setValue(u"appearanceMode"_s, stored.toBool());

        // Start from the opposite explicit appearance, so a missed application shows.
        AppearanceController appearance(&settings);
        appearance.applyAppearanceMode(
            expected == AppearanceController::Appearance::Dark ? u"light"_s : u"dark"_s);
        appearance.applyStoredAppearance();
        QVERIFY(appearance.appearance() != expected);
        QTRY_COMPARE(appearance.appearance(), expected);

        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        switch (expected) {
        case AppearanceController::Appearance::Light:
            QCOMPARE(window, AppearancePalettes::light().color(QPalette::Window));
            break;
        case AppearanceController::Appearance::Dark:
            QCOMPARE(window, AppearancePalettes::dark().color(QPalette::Window));
            break;
        case AppearanceController::Appearance::System:
            QCOMPARE(window, m_platformPalette.color(QPalette::Window));
            break;
        }
        QVERIFY(!settings.contains(u"appearanceMode"_s) || stored.isValid());
    }

    void backToSystemClearsTheExplicitPalette()
    {
        Settings settings(m_dir.filePath(u"switch.ini"_s));
        AppearanceController appearance(&settings);
        appearance.applyAppearanceMode(u"dark"_s);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Base),
            AppearancePalettes::dark().color(QPalette::Base));
        appearance.applyAppearanceMode(u"system"_s);
        QCOMPARE(QGuiApplication::palette().color(QPalette::Base), m_platformPalette.color(QPalette::Base));
        QCOMPARE(QGuiApplication::palette().color(QPalette::Text), m_platformPalette.color(QPalette::Text));
    }
};

QTEST_MAIN(AppearanceTest)
#include "tst_appearance.moc"
