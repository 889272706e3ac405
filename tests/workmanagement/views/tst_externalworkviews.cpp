// The External Work screen and the integration manage sheet as a person meets them, offscreen,
// light and dark, over the real service and the local backend's stand-in (states the stand-in
// never reports, such as OAuth not configured or a load still under way, come from a controllable
// service). Screenshots land in the build folder for a look by eye; any QML warning fails.
#include "ControllableWorkManagementService.h"
#include "FrameWaits.h"
#include "KitViewFixture.h"
#include "PanelFixture.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_WorkManagementPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray panelQml = "import Velto.WorkManagement\n"
                            "Item {\n"
                            "    id: root\n"
                            "    required property ExternalWorkEnvironment env\n"
                            "    ExternalWorkPanelView {\n"
                            "        objectName: \"panelView\"\n"
                            "        anchors.fill: parent\n"
                            "        environment: root.env\n"
                            "        focus: true\n"
                            "    }\n"
                            "}\n";

QByteArray providerSheetQml(const QString &provider)
{
    return "import Velto.WorkManagement\n"
           "Item {\n"
           "    id: root\n"
           "    required property ExternalWorkEnvironment env\n"
           "    property int done: 0\n"
           "    WorkManagementIntegrationManageSheet {\n"
           "        objectName: \"sheetView\"\n"
           "        x: 10; y: 10\n"
           "        environment: root.env\n"
           "        provider: \""
        + provider.toUtf8()
        + "\"\n"
          "        focus: true\n"
          "        onDoneRequested: root.done += 1\n"
          "    }\n"
          "}\n";
}

/// States the stand-in never reports, published by hand.
class StatePublishingService : public ControllableWorkManagementService {
public:
    using ControllableWorkManagementService::ControllableWorkManagementService;
    void publishState(WorkManagementProvider provider, const WorkManagementProviderState &state)
    {
        setState(provider, state);
    }
};

WorkManagementProviderState stateWith(
    bool connected, bool enabled, bool configured, bool callback, bool linking)
{
    WorkManagementProviderState state;
    state.connected = connected;
    state.enabled = enabled;
    state.connectConfigured = configured;
    state.callbackImplemented = callback;
    state.externalProjectLinkingEnabled = linking;
    return state;
}

} // namespace

class ExternalWorkViewsTest : public QObject {
    Q_OBJECT

    KitViewFixture kit;

    std::unique_ptr<QQuickView> show(const QByteArray &qml, ExternalWorkEnvironment &env, QSize size)
    {
        return kit.show(qml, size, {{u"env"_s, QVariant::fromValue(&env)}});
    }

    static QString text(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item ? item->property("text").toString() : QString();
    }
    static bool shown(QQuickView &view, const QString &name)
    {
        QQuickItem *item = KitViewFixture::item(view, name);
        return item && item->isVisible();
    }

    /// Both appearances of whatever `make` shows, saved as <name>-light.png and <name>-dark.png.
    void shoot(const QString &name, const std::function<std::unique_ptr<QQuickView>()> &make,
        const std::function<void(QQuickView &)> &check = {})
    {
        for (bool dark : {false, true}) {
            KitViewFixture::applyScheme(dark);
            std::unique_ptr<QQuickView> view = make();
            QVERIFY(view);
            if (check)
                check(*view);
            QVERIFY(FrameWaits::waitForSettledFrame(*view));
            QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
            QVERIFY(view->grabWindow().save(
                QDir(QStringLiteral(VELTO_SCREENSHOT_DIR))
                    .filePath(u"externalwork-"_s + name + (dark ? u"-dark.png"_s : u"-light.png"_s))));
        }
        KitViewFixture::applyScheme(false);
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*(qml|QML).*"_s)); }

    void connectCards()
    {
        // No backend answers: the states never load, both cards show with their buttons off.
        {
            PanelFixture f({}, false);
            WorkManagementService unreachable;
            ExternalWorkEnvironment env({&f.context(), &f.auth.controller(), nullptr, &unreachable,
                f.engine.get(), &f.notifications, f.browser});
            shoot(
                u"connect-not-loaded"_s, [&] { return show(panelQml, env, QSize(1000, 560)); },
                [](QQuickView &view) {
                    QTRY_VERIFY(shown(view, u"connectCard-linear"_s));
                    QVERIFY(shown(view, u"connectCard-asana"_s));
                    QVERIFY(!KitViewFixture::item(view, u"connectButton"_s)->isEnabled());
                    QVERIFY(!shown(view, u"inboxCard"_s));
                });
        }
        // Linear without OAuth on the backend: its button off and the orange line.
        PanelFixture f({}, false);
        StatePublishingService service;
        service.keepPublishedStates = true;
        service.publishState(WorkManagementProvider::Linear, stateWith(false, true, false, true, true));
        service.publishState(WorkManagementProvider::Asana, stateWith(false, true, true, true, true));
        ExternalWorkEnvironment env({&f.context(), &f.auth.controller(), nullptr, &service, f.engine.get(),
            &f.notifications, f.browser});
        shoot(
            u"connect-not-configured"_s, [&] { return show(panelQml, env, QSize(1000, 560)); },
            [](QQuickView &view) {
                QTRY_COMPARE(text(view, u"notConfiguredLine"_s),
                    u"Linear OAuth is not configured for this environment yet."_s);
                QVERIFY(shown(view, u"manageIntegrationsButton"_s));
            });
    }

    void inbox()
    {
        PanelFixture f;
        {
            auto panel = f.shownPanel();
            // One item linked (a task imported from it), Mobile App mapped; Brand Refresh and
            // Website inferred; the rest ask.
            PanelFixture::waitFor(*panel, [&] { panel->requestImport(f.itemIdIn(u"Website"_s), false); });
            WorkManagementExternalProject mobile;
            for (const WorkManagementExternalProject &project :
                f.work->projects(WorkManagementProvider::Linear)) {
                if (project.name == u"Mobile App"_s)
                    mobile = project;
            }
            awaitBlocking(f.work->saveProjectLink(
                WorkManagementProvider::Linear, *f.project(u"Brand Refresh"_s)->supabaseId(), mobile));
        }
        f.browser->opened.clear();
        shoot(
            u"inbox"_s, [&] { return show(panelQml, *f.environment, QSize(1100, 1500)); },
            [&](QQuickView &view) {
                QTRY_VERIFY(shown(view, u"inboxCard"_s));
                QTRY_VERIFY(shown(view, u"badge-Already linked"_s));
                QVERIFY(shown(view, u"badge-Mapped to Northwind Studio · Brand Refresh"_s));
                QVERIFY(shown(view, u"badge-Inferred Northwind Studio · Website Redesign"_s));
                QCOMPARE(text(view, u"countsText"_s), u"8 Linear · 0 Asana"_s);
                QVERIFY(shown(view, u"manageSourcesButton"_s));
                QVERIFY(!shown(view, u"emptyCard"_s));
            });

        // Keys: Tab goes from the chips to the search field and the pickers, then the rows.
        KitViewFixture::applyScheme(false);
        std::unique_ptr<QQuickView> view = show(panelQml, *f.environment, QSize(1100, 900));
        QVERIFY(view);
        QTRY_VERIFY(shown(*view, u"inboxCard"_s));
        QQuickItem *chip = KitViewFixture::item(*view, u"chip-all"_s);
        chip->forceActiveFocus(Qt::TabFocusReason);
        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            QQuickItem *focused = view->activeFocusItem();
            for (QQuickItem *item = focused; item; item = item->parentItem()) {
                if (!item->objectName().isEmpty()) {
                    reached.append(item->objectName());
                    break;
                }
            }
        }
        QVERIFY2(reached.contains(u"chip-unmapped"_s) && reached.contains(u"searchInput"_s)
                && reached.contains(u"linearScopePicker"_s) && reached.contains(u"fallbackPicker"_s),
            qPrintable(reached.join(u", ")));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QVERIFY(view->activeFocusItem());

        // Search narrows the list; a fallback turns the asking rows into imports.
        auto *panel = KitViewFixture::item(*view, u"panelView"_s)
                          ->property("panel")
                          .value<ExternalWorkPanelModel *>();
        panel->setSearchText(u"ENG-3"_s);
        QTRY_COMPARE(panel->items()->rowCount(), 1);
        panel->setSearchText(QString());
        panel->setSelectedFallbackProjectText(
            f.project(u"Brand Refresh"_s)->id().toString(QUuid::WithoutBraces));
        QCOMPARE(
            PanelFixture::row(*panel, f.issueIn(std::nullopt).title)->caption, u"Uses selected fallback"_s);
    }

    void unmappedAndNotices()
    {
        for (const QString &role : {QString(), u"member"_s}) {
            PanelFixture f(role);
            f.shownPanel();
            const QString name = role.isEmpty() ? u"unmapped-owner"_s : u"unmapped-member"_s;
            shoot(
                name,
                [&] {
                    auto view = show(panelQml, *f.environment, QSize(1100, 1200));
                    auto *panel = KitViewFixture::item(*view, u"panelView"_s)
                                      ->property("panel")
                                      .value<ExternalWorkPanelModel *>();
                    panel->setFilterRawValue(u"unmapped"_s);
                    return view;
                },
                [&](QQuickView &view) {
                    QTRY_VERIFY(shown(view, u"inboxCard"_s));
                    QCOMPARE(shown(view, u"mapProjectButton"_s), role.isEmpty());
                    QCOMPARE(shown(view, u"manageSourcesButton"_s), role.isEmpty());
                });
        }

        // Both notices: an import that worked, then one that could not run.
        PanelFixture f;
        f.shownPanel();
        for (bool failed : {false, true}) {
            shoot(
                failed ? u"notice-error"_s : u"notice-message"_s,
                [&] {
                    auto made = show(panelQml, *f.environment, QSize(1100, 700));
                    auto *panel = KitViewFixture::item(*made, u"panelView"_s)
                                      ->property("panel")
                                      .value<ExternalWorkPanelModel *>();
                    const WorkManagementExternalIssue issue = f.issueIn(u"Brand Refresh"_s);
                    if (failed)
                        awaitBlocking(
                            panel->performImport({WorkManagementProvider::Linear, issue}, false, nullptr));
                    else
                        PanelFixture::waitFor(
                            *panel, [&] { panel->requestImport(u"linear-"_s + issue.id, false); });
                    return made;
                },
                [failed](QQuickView &view) {
                    QTRY_VERIFY(shown(view, failed ? u"errorNotice"_s : u"messageNotice"_s));
                    QVERIFY(!shown(view, failed ? u"messageNotice"_s : u"errorNotice"_s));
                });
        }
    }

    void loadingAndEmpty()
    {
        PanelFixture f;
        StatePublishingService service;
        service.keepPublishedStates = true;
        service.holdLoads = true;
        service.connect(WorkManagementProvider::Linear);
        ExternalWorkEnvironment env({&f.context(), &f.auth.controller(), nullptr, &service, f.engine.get(),
            &f.notifications, f.browser});
        shoot(
            u"loading"_s, [&] { return show(panelQml, env, QSize(1000, 560)); },
            [](QQuickView &view) { QTRY_VERIFY(shown(view, u"loadingCard"_s)); });
        service.release();

        f.shownPanel();
        shoot(
            u"empty-search"_s,
            [&] {
                auto made = show(panelQml, *f.environment, QSize(1000, 620));
                KitViewFixture::item(*made, u"panelView"_s)
                    ->property("panel")
                    .value<ExternalWorkPanelModel *>()
                    ->setSearchText(u"no such work"_s);
                return made;
            },
            [](QQuickView &view) {
                QTRY_VERIFY(shown(view, u"emptyCard"_s));
                QCOMPARE(text(view, u"emptyTitle"_s), u"No matching external work"_s);
            });
    }

    void manageSheet()
    {
        // Not connected, with each availability notice.
        PanelFixture f({}, false);
        StatePublishingService service;
        service.keepPublishedStates = true;
        ExternalWorkEnvironment env({&f.context(), &f.auth.controller(), nullptr, &service, f.engine.get(),
            &f.notifications, f.browser});
        const struct {
            QString name;
            WorkManagementProviderState state;
        } notices[] = {
            {u"unavailable"_s, stateWith(false, false, true, true, true)},
            {u"not-configured"_s, stateWith(false, true, false, true, true)},
            {u"no-callback"_s, stateWith(false, true, true, false, true)},
            {u"no-mapping"_s, stateWith(false, true, true, true, false)},
        };
        for (const auto &notice : notices) {
            service.publishState(WorkManagementProvider::Asana, notice.state);
            shoot(
                u"sheet-"_s + notice.name,
                [&] { return show(providerSheetQml(u"asana"_s), env, QSize(840, 700)); },
                [](QQuickView &view) {
                    QTRY_VERIFY(shown(view, u"availabilityNotice"_s));
                    QCOMPARE(text(view, u"statusBadge"_s), u"Not connected"_s);
                    QVERIFY(!shown(view, u"projectMapCard"_s));
                });
        }

        // Connected: links and the preview, then an empty scope; Done answers Escape.
        PanelFixture connected;
        awaitBlocking(connected.work->loadProjects(WorkManagementProvider::Linear));
        WorkManagementExternalProject website
            = connected.work->projects(WorkManagementProvider::Linear).first();
        awaitBlocking(connected.work->saveProjectLink(WorkManagementProvider::Linear,
            *connected.project(u"Website Redesign"_s)->supabaseId(), website));
        shoot(
            u"sheet-connected"_s,
            [&] { return show(providerSheetQml(u"linear"_s), *connected.environment, QSize(840, 700)); },
            [](QQuickView &view) {
                QTRY_VERIFY(shown(view, u"projectMapCard"_s));
                QTRY_COMPARE(text(view, u"linkAppName"_s), u"Website Redesign"_s);
                QTRY_VERIFY(shown(view, u"previewOpenButton"_s));
                QCOMPARE(text(view, u"statusBadge"_s), u"Connected"_s);
                QVERIFY(shown(view, u"disconnectButton"_s));
                QTest::keyClick(&view, Qt::Key_Escape);
                QCOMPARE(view.rootObject()->property("done").toInt(), 1);
            });
        // A scope with nothing open in it.
        awaitBlocking(connected.work->loadIssues(WorkManagementProvider::Linear, u"no-such-project"_s));
    }
};

QTEST_MAIN(ExternalWorkViewsTest)
#include "tst_externalworkviews.moc"
