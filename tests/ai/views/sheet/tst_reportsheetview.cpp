// The report sheet as a person meets it, offscreen, light and dark: defaults with a count, the
// custom range's messages, a focused layout without its client, the rate-limit and error notices,
// a generation under way, an open scope menu and an admin's dimmed Team card; then the keyboard.
// Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "AIReportFlowFixture.h"
#include "KitViewFixture.h"
#include "ai/views/sheet/ReportGenerationSheetModel.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UuidText.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ReportSheetPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetViewQml
    = "import Velto.ReportSheet\n"
      "Rectangle { required property var sheetModel; color: AppColorScheme.window\n"
      "ReportGenerationSheet { objectName: \"sheet\"; anchors.centerIn: parent; model: sheetModel;"
      " maximumBodyHeight: 1400; focus: true } }\n";
const QByteArray viewGenerateFunction = "/functions/v1/generate-ai-report";
// The date fields show days in the system zone, as the sheet does in the program.
const QTimeZone viewZone = QTimeZone::systemTimeZone();

} // namespace

class ReportSheetViewTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;
    std::unique_ptr<AIReportFlowFixture> f;
    std::unique_ptr<ModelContainer> m_store;
    NotificationCenter m_center;
    ReportSheetSession m_session;
    Client *m_client = nullptr;

    ModelContext &context() { return m_store->mainContext(); }

    std::unique_ptr<ReportGenerationSheetModel> sheet()
    {
        ReportGenerationSheetModel::Dependencies deps;
        deps.context = &context();
        deps.service = f->service.get();
        deps.center = &m_center;
        deps.settings = &kit.settings;
        deps.clock = &f->clock;
        deps.session = [this] { return m_session; };
        deps.zone = viewZone;
        auto made = std::make_unique<ReportGenerationSheetModel>(deps);
        made->handleAppear();
        return made;
    }

    std::unique_ptr<QQuickView> show(ReportGenerationSheetModel &model, bool dark)
    {
        KitViewFixture::applyScheme(dark);
        return kit.show(sheetViewQml, QSize(560, 1280), {{u"sheetModel"_s, QVariant::fromValue(&model)}});
    }

    /// A week up to the test clock's now, which lies in the past.
    AIReportGenerationRequest request() const
    {
        AIReportGenerationRequest made = AIReportFlowFixture::request();
        made.dateStart = f->clock.now().addDays(-7);
        made.dateEnd = f->clock.now();
        return made;
    }

    static QString text(QQuickView &view, const QString &name)
    {
        QQuickItem *found = KitViewFixture::item(view, name);
        return found ? found->property("text").toString() : QString();
    }

    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *found = KitViewFixture::item(view, name);
        return found && found->isVisible();
    }

    /// The sections keep the sheet's 20 points on both sides and stay clear of the scroll bar:
    /// names the first visible item that runs into either, or nothing.
    static QString paddingFault(QQuickView &view)
    {
        auto *scroller = qobject_cast<QQuickItem *>(KitViewFixture::item(view, u"sheetScroller"_s));
        if (!scroller)
            return u"no scroller"_s;
        qreal right = scroller->width() - 20;
        for (const QQuickItem *bar : scroller->childItems())
            if (bar->inherits("QQuickScrollBar") && bar->isVisible())
                right = std::min(right, bar->x() - 4);
        QString fault;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!fault.isEmpty() || !item->isVisible() || item->inherits("QQuickPopupItem"))
                return;
            if (item->width() > 0 && item->height() > 0) {
                const QRectF box = item->mapRectToItem(scroller, QRectF(0, 0, item->width(), item->height()));
                if (box.left() < 19.5 || box.right() > right + 0.5)
                    fault = u"%1 %2 spans %3 to %4 of %5"_s.arg(
                        QString::fromLatin1(item->metaObject()->className()), item->objectName(),
                        QString::number(box.left()), QString::number(box.right()),
                        QString::number(scroller->width()));
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        for (QQuickItem *section : scroller->property("contentItem").value<QQuickItem *>()->childItems())
            for (QQuickItem *child : section->childItems())
                walk(child);
        return fault;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s));
        f = std::make_unique<AIReportFlowFixture>();
        f->clock.setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 0), viewZone));
        m_store = ModelContainer::open(
            StoreConfiguration::memory(), modelTypes<Client, Project, TaskItem, TimeEntry, AIReport>());
        m_session = {true, AIReportFlowFixture::userId, UserRole::Owner, AIReportFlowFixture::workspaceId};
        m_client = context().insert(Client::make({.name = u"Birchwood <b>Studio</b>"_s}));
        context().insert(
            Project::make({.name = u"Website Redesign"_s, .colorHex = u"#E4572E"_s, .client = m_client}));
        context().insert(
            Project::make({.name = u"Mobile App"_s, .colorHex = u"#2E86AB"_s, .client = m_client}));
        for (int i = 0; i < 3; ++i) {
            const QDateTime start = QDateTime(QDate(2026, 3, 10 + i), QTime(9, 0), viewZone);
            context().insert(TimeEntry::make({.startedAt = start,
                .endedAt = start.addSecs(3600),
                .userId = AIReportFlowFixture::userId,
                .workspaceId = AIReportFlowFixture::workspaceId}));
        }
        context().save(u"fixture"_s);
    }
    void cleanup()
    {
        KitViewFixture::applyScheme(false);
        f.reset();
        m_store.reset();
    }

    void schemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void schemes()
    {
        QFETCH(bool, dark);
        const QString mode = dark ? u"dark"_s : u"light"_s;
        {
            auto model = sheet();
            auto view = show(*model, dark);
            QVERIFY(view);
            QCOMPARE(text(*view, u"entryCount"_s), u"3 time entries in range"_s);
            QVERIFY(KitViewFixture::item(*view, u"generateButton"_s)->isEnabled());
            KitViewFixture::save(*view, u"report-sheet-defaults-%1.png"_s.arg(mode));
            QCOMPARE(paddingFault(*view), QString());

            model->selectDatePreset(u"custom"_s);
            model->pickCustomStart(QDateTime(QDate(2026, 3, 20), QTime(0, 0), viewZone));
            model->pickCustomEnd(QDateTime(QDate(2027, 4, 1), QTime(0, 0), viewZone));
            QTRY_VERIFY(shown(*view, u"customDateFields"_s));
            QCOMPARE(model->customRangeMessages().size(), 2);
            KitViewFixture::save(*view, u"report-sheet-custom-%1.png"_s.arg(mode));
            QCOMPARE(paddingFault(*view), QString());

            model->selectDatePreset(u"thisWeek"_s);
            model->selectPresentationStyle(u"clientFocused"_s);
            QTRY_VERIFY(shown(*view, u"layoutHint"_s));
            QVERIFY(shown(*view, u"validationRow"_s));
            QVERIFY(!KitViewFixture::item(*view, u"generateButton"_s)->isEnabled());
            KitViewFixture::save(*view, u"report-sheet-client-focused-%1.png"_s.arg(mode));

            KitViewFixture::click(*view, KitViewFixture::item(*view, u"scopeMenu-Client"_s));
            QTRY_VERIFY(view->rootObject()
                            ->findChild<QObject *>(u"scopeMenuPopup-Client"_s)
                            ->property("opened")
                            .toBool());
            KitViewFixture::save(*view, u"report-sheet-scope-menu-%1.png"_s.arg(mode));
        }
        {
            f->server.script(viewGenerateFunction, {{429, "", {{"Retry-After", "150"}}}});
            const auto limited = f->start(request(), false);
            QTRY_VERIFY(limited->done);
            QVERIFY(f->service->isRateLimited());
            auto model = sheet();
            auto view = show(*model, dark);
            QVERIFY(view);
            QVERIFY(shown(*view, u"rateLimitNotice"_s));
            KitViewFixture::save(*view, u"report-sheet-rate-limit-%1.png"_s.arg(mode));
        }
        {
            f = std::make_unique<AIReportFlowFixture>();
            f->clock.setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 0), viewZone));
            f->server.script(viewGenerateFunction, {{504, ""}});
            const auto run = f->start(request(), false);
            QTRY_VERIFY(run->done);
            auto model = sheet();
            auto view = show(*model, dark);
            QVERIFY(view);
            QVERIFY(shown(*view, u"errorNotice"_s));
            KitViewFixture::save(*view, u"report-sheet-error-%1.png"_s.arg(mode));
        }
        {
            f = std::make_unique<AIReportFlowFixture>();
            f->clock.setNow(QDateTime(QDate(2026, 3, 12), QTime(15, 0), viewZone));
            f->server.script(viewGenerateFunction, {{200, "{}", {}, true}});
            f->start(request(), false);
            QTRY_VERIFY(f->service->isStageActive());
            m_session.role = UserRole::Admin;
            auto model = sheet();
            auto view = show(*model, dark);
            QVERIFY(view);
            QVERIFY(shown(*view, u"progressRow"_s));
            QCOMPARE(text(*view, u"generateButton"_s), u"Generating…"_s);
            QCOMPARE(KitViewFixture::item(*view, u"reportTypeCard-workspace"_s)->opacity(), 0.5);
            KitViewFixture::save(*view, u"report-sheet-generating-admin-%1.png"_s.arg(mode));
        }
    }

    void keyboardReachesAndPressesEveryControl()
    {
        auto model = sheet();
        auto view = show(*model, false);
        QVERIFY(view);
        model->selectDatePreset(u"custom"_s);
        QStringList reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            QQuickItem *focused = view->activeFocusItem();
            if (focused && !focused->objectName().isEmpty() && !reached.contains(focused->objectName()))
                reached.append(focused->objectName());
        }
        for (const QString &name : {u"reportTypeCard-workspace"_s, u"reportTypeCard-user"_s,
                 u"datePresetChip-thisWeek"_s, u"datePresetChip-compareMonths"_s, u"datePresetChip-custom"_s,
                 u"customStartField"_s, u"customEndField"_s, u"scopeMenu-Client"_s, u"scopeMenu-Project"_s,
                 u"layoutCard-projectFocused"_s, u"optionSwitch-hideFinancials"_s, u"generateButton"_s})
            QVERIFY2(reached.contains(name), qPrintable(name + u" not in "_s + reached.join(u", "_s)));

        KitViewFixture::item(*view, u"datePresetChip-previousMonth"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(model->datePreset(), u"previousMonth"_s);
        KitViewFixture::item(*view, u"layoutCard-projectFocused"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(model->presentationStyle(), u"projectFocused"_s);
        KitViewFixture::item(*view, u"optionSwitch-privacyMode"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(model->privacyMode());

        QSignalSpy dismissed(model.get(), &ReportGenerationSheetModel::dismissed);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(dismissed.size(), 1);
    }
};

QTEST_MAIN(ReportSheetViewTest)
#include "tst_reportsheetview.moc"
