// The sections: raw values as the Dock menu and navigation name them, the palette's search, the
// rows each role sees and the colours of the selected row.
#include "app/shell/sidebar/SidebarSectionsModel.h"
#include "navigation/SidebarItem.h"

#include "platform/foundation/Settings.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Items = QList<SidebarItem>;

class SidebarItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValuesRoundTripAndNothingElseMakesAnItem()
    {
        QCOMPARE(SidebarItems::allCases().size(), 9);
        for (SidebarItem item : SidebarItems::allCases())
            QCOMPARE(SidebarItems::fromRawValue(SidebarItems::rawValue(item)), item);
        QCOMPARE(SidebarItems::fromRawValue(u"Workspace"_s), SidebarItem::Team);
        QCOMPARE(SidebarItems::fromRawValue(u"Rules"_s), SidebarItem::CategoryReview);
        for (const QString &text : {u"tracking"_s, u"Team"_s, u" Tracking"_s, u""_s, u"External work"_s})
            QVERIFY2(!SidebarItems::fromRawValue(text), qPrintable(text));
    }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Items>("expected");
        const Items all = SidebarItems::allCases();
        QTest::addRow("empty") << u""_s << all;
        QTest::addRow("blank with newline") << u"  \n\t "_s << all;
        QTest::addRow("keyword nelo") << u"nelo"_s << Items {SidebarItem::AiReports};
        QTest::addRow("keyword insights") << u"Insights"_s << Items {SidebarItem::AiReports};
        QTest::addRow("keyword settings") << u"settings"_s << Items {SidebarItem::Team};
        QTest::addRow("two keywords") << u"track time"_s << Items {SidebarItem::Tracking};
        QTest::addRow("inside two titles")
            << u"work"_s << Items {SidebarItem::ExternalWork, SidebarItem::Team};
        // "custom report" and "time report" hold a blank, so no single query word equals them.
        QTest::addRow("spaced keyword never equals") << u"custom report"_s << Items {SidebarItem::AiReports};
        QTest::addRow("single word report") << u"report"_s << Items {SidebarItem::AiReports};
        QTest::addRow("query holds the title") << u"open the invoices now"_s << Items {SidebarItem::Invoices};
        QTest::addRow("title word") << u"external stuff"_s << Items {SidebarItem::ExternalWork};
        QTest::addRow("nothing") << u"zebra"_s << Items {};
    }

    void matches()
    {
        QFETCH(QString, query);
        QFETCH(Items, expected);
        Items found;
        for (SidebarItem item : SidebarItems::allCases()) {
            if (SidebarItems::matches(item, query))
                found.append(item);
        }
        QCOMPARE(found, expected);
    }

    void visibleItems_data()
    {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<Items>("expected");
        const Items eight {SidebarItem::Tracking, SidebarItem::Summary, SidebarItem::AiReports,
            SidebarItem::Clients, SidebarItem::Estimates, SidebarItem::Invoices, SidebarItem::CategoryReview,
            SidebarItem::Team};
        const Items five {SidebarItem::Tracking, SidebarItem::Summary, SidebarItem::AiReports,
            SidebarItem::Clients, SidebarItem::CategoryReview};
        QTest::addRow("owner") << std::optional(UserRole::Owner) << true << eight;
        QTest::addRow("admin") << std::optional(UserRole::Admin) << true << eight;
        QTest::addRow("member") << std::optional(UserRole::Member) << true << five;
        QTest::addRow("role unknown in a workspace") << std::optional<UserRole>() << true << five;
        QTest::addRow("member without a workspace") << std::optional(UserRole::Member) << false << eight;
        QTest::addRow("nothing known") << std::optional<UserRole>() << false << eight;
    }

    void visibleItems()
    {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(bool, inWorkspace);
        QFETCH(Items, expected);
        const std::optional<QUuid> workspace
            = inWorkspace ? std::optional(QUuid::createUuid()) : std::nullopt;
        const Items items = SidebarSectionsModel::visibleItems(role, workspace);
        QCOMPARE(items, expected);
        QVERIFY(!items.contains(SidebarItem::ExternalWork));
    }

    void selectedRowColoursFollowTheStoredAccent_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("textOnAccent");
        const QColor platform = QGuiApplication::palette().color(QPalette::Highlight);
        QTest::addRow("nothing stored") << QVariant() << QColor(u"#007AFF"_s) << QColor(Qt::white);
        QTest::addRow("light accent") << QVariant(u"#F2C94C"_s) << QColor(u"#F2C94C"_s) << QColor(Qt::black);
        QTest::addRow("luminance just above 0.42")
            << QVariant(u"#B4B4B4"_s) << QColor(u"#B4B4B4"_s) << QColor(Qt::black);
        QTest::addRow("luminance below 0.42")
            << QVariant(u"#AAAAAA"_s) << QColor(u"#AAAAAA"_s) << QColor(Qt::white);
        QTest::addRow("not a colour") << QVariant(u"teal"_s) << platform << QColor(Qt::white);
        QTest::addRow("blank") << QVariant(u"  "_s) << QColor(u"#007AFF"_s) << QColor(Qt::white);
    }

    void selectedRowColoursFollowTheStoredAccent()
    {
        QFETCH(QVariant, stored);
        QFETCH(QColor, accent);
        QFETCH(QColor, textOnAccent);
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        if (stored.isValid())
            settings.setValue(SidebarSectionsModel::appAccentColorHexKey, stored.toString());
        SidebarEnvironment::Services services;
        services.settings = &settings;
        SidebarEnvironment environment(services);
        SidebarSectionsModel model;
        model.setEnvironment(&environment);
        QCOMPARE(model.accentColor(), accent);
        QCOMPARE(model.textOnAccentColor(), textOnAccent);

        QSignalSpy changed(&model, &SidebarSectionsModel::appAccentColorHexChanged);
        settings.setValue(SidebarSectionsModel::appAccentColorHexKey, u"#000000"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.textOnAccentColor(), QColor(Qt::white));
    }
};

QTEST_MAIN(SidebarItemTest)
#include "tst_sidebaritem.moc"
