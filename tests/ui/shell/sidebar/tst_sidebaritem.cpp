// The sections: raw values as the Dock menu and navigation name them, the palette's search, and
// the rows each role sees.
#include "ui/shell/sidebar/SidebarItem.h"
#include "ui/shell/sidebar/SidebarSectionsModel.h"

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
};

QTEST_GUILESS_MAIN(SidebarItemTest)
#include "tst_sidebaritem.moc"
