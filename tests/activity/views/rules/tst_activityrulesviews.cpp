// The Rules section and the settings window's Activity tab as a person sees them, offscreen, light
// and dark, at the main window's smallest detail area and wide: a first visit, every kind of rule,
// a review card, each filter's empty line, every state of the sync line, the new-rule sheet and the
// tab fresh, shared and under Wayland; then the card's keys, the sheet's keys, the retention
// stepper's bounds and the greyed sharing switch. Any QML warning fails the test.
#include "AppWindowProbe.h"
#include "AwaitBlocking.h"
#include "HoldingHttpProxy.h"
#include "LocalBackendFixture.h"
#include "RulesScreenFixture.h"

#include "kit/controls/AppAccentSetting.h"
#include "platform/appearance/AppearanceController.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "settings/SettingsEnvironment.h"
#include "sync/activity/ActivityRuleSyncService.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_RulesPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SettingsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QStringList modes {u"light"_s, u"dark"_s};
const QList<QPair<QString, QSize>> sizes {{u"min"_s, QSize(660, 500)}, {u"wide"_s, QSize(1120, 780)}};

const char *rulesWindow = R"(
import QtQuick
import Velto.Controls
import Velto.Rules

Window {
    id: root
    required property ActivityRulesModel model
    visible: true
    color: Theme.dark ? Qt.rgba(0.11, 0.11, 0.11, 1) : "#FFFFFF"
    ActivityRulesView {
        objectName: "rulesView"
        anchors.fill: parent
        focus: true
        model: root.model
    }
}
)";

const char *privacyWindow = R"(
import QtQuick
import Velto.Controls
import Velto.Settings

Window {
    id: root
    required property SettingsEnvironment environment
    width: 720
    height: 520
    visible: true
    color: Theme.window
    PrivacyAutomationSettingsTab {
        anchors.fill: parent
        environment: root.environment
    }
}
)";

void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

class ActivityRulesViewsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> show(
        const char *qml, const QVariantMap &properties, Settings &settings, QSize size = QSize(660, 500))
    {
        auto engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(u"qrc:/qt/qml"_s);
        AppAccentSetting::attach(engine.get(), &settings);
        engine->setInitialProperties(properties);
        engine->loadData(qml);
        if (engine->rootObjects().isEmpty())
            return nullptr;
        window(*engine)->resize(size);
        if (!QTest::qWaitForWindowExposed(window(*engine)))
            return nullptr;
        return engine;
    }
    static QQuickWindow *window(QQmlApplicationEngine &engine)
    {
        return qobject_cast<QQuickWindow *>(engine.rootObjects().front());
    }
    static QQuickItem *item(QQmlApplicationEngine &engine, const QString &name)
    {
        QQuickItem *found = nullptr;
        [&] {
            QTRY_VERIFY2_WITH_TIMEOUT((found = AppWindowProbe::findItem(window(engine)->contentItem(), name)),
                qPrintable(name), 5000);
        }();
        return found;
    }
    /// Pictures in both appearances; `everySize` also at the smallest and a wide detail area.
    static void look(
        QQmlApplicationEngine &engine, Settings &settings, const QString &name, bool everySize = true)
    {
        const QSize original = window(engine)->size();
        for (const auto &size : sizes) {
            if (!everySize && size.first != u"min"_s)
                continue;
            window(engine)->resize(size.second);
            for (const QString &mode : modes) {
                AppearanceController(&settings).applyAppearanceMode(mode);
                AppWindowProbe::save(window(engine), u"rules-%1-%2-%3.png"_s.arg(name, size.first, mode));
            }
        }
        AppearanceController(&settings).applyAppearanceMode(u"light"_s);
        window(engine)->resize(original);
    }

    /// What a column scrolls ends left of its scroll bar: the bar never draws over a card's edge.
    static void clearsItsScrollBar(QQmlApplicationEngine &engine, const QString &column)
    {
        QQuickItem *flickable = item(engine, column);
        QVERIFY(flickable);
        QQuickItem *bar = nullptr;
        for (QQuickItem *child : flickable->childItems()) {
            if (child->inherits("QQuickScrollBar"))
                bar = child;
        }
        QVERIFY2(bar, qPrintable(column));
        const auto *content = flickable->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && !content->childItems().isEmpty());
        for (const QQuickItem *child : content->childItems())
            QVERIFY2(child->x() + child->width() < bar->x(), qPrintable(column));
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u"qrc:|\\.qml"_s)); }

    void screenAsItFills()
    {
        RulesScreenFixture s;
        s.makeModel();
        auto engine = show(rulesWindow, {{u"model"_s, QVariant::fromValue(s.model.get())}}, s.f.settings);
        QVERIFY(engine);
        // A first visit: the built-in categories, no rules, nothing to review.
        QCOMPARE(s.model->categories()->count(), 10);
        QVERIFY(item(*engine, u"noRulesText"_s)->isVisible());
        QCOMPARE(
            item(*engine, u"reviewEmptyLine"_s)->property("text").toString(), u"No activity needs review."_s);
        look(*engine, s.f.settings, u"first-visit"_s);

        for (const auto &[filter, line] :
            {std::pair {1, u"No unreviewed activity."_s}, {2, u"No activity captured yet."_s}}) {
            s.model->setReviewFilter(filter);
            QCOMPARE(item(*engine, u"reviewEmptyLine"_s)->property("text").toString(), line);
        }
        look(*engine, s.f.settings, u"empty-all"_s, false);
        s.model->setReviewFilter(0);

        // Every kind of rule, and a card with a running session, a long title and a reason.
        ActivityCategory *research = s.model->visibleCategories()[5];
        s.model->addCategory(u"Client calls"_s, QColor(u"#E85D75"_s));
        s.f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"org.example.editor"_s, {.category = research});
        s.f.addRule(ActivityRuleMatchKind::BundleIdentifier, u"org.example.gone"_s,
            {.learnedWorkType = ActivityWorkType::Writing});
        s.f.addRule(ActivityRuleMatchKind::Domain, u"docs.example.com"_s, {.category = research});
        s.f.addRule(ActivityRuleMatchKind::WindowTitle, u"quarterly proposal"_s);
        s.f.addRule(ActivityRuleMatchKind::Domain, u"news.example"_s, {.note = u"velto:ignore-global"_s});
        s.f.addRule(ActivityRuleMatchKind::WindowTitle, u"draft"_s, {.isEnabled = false});
        ActivitySession *running = s.addSession({.startedAt = s.f.clock.now().addSecs(-2820),
            .appName = u"editor"_s,
            .bundleIdentifier = u"org.example.editor"_s,
            .windowTitle
            = u"velto — src/activity/views/rules/ActivityRulesModel.cpp — a rather long window title that "
              "goes on past the end of the card so it must wrap and then stop"_s,
            .workType = ActivityWorkType::Development,
            .workTypeConfidence = 0.62});
        running->setEndedAt(std::nullopt);
        running->setSuggestionReason(u"Matched the editor's window title keywords"_s);
        s.f.context().save(u"test"_s);
        for (int i = 0; i < 4; ++i)
            s.addSession({.startedAt = s.f.clock.now().addSecs(-4000 - i * 60),
                .bundleIdentifier = u"org.example.x%1"_s.arg(i)});
        QTRY_VERIFY(item(*engine, u"reviewCard"_s));
        QCOMPARE(item(*engine, u"reviewProgress"_s)->property("text").toString(), u"Reviewing 1 of 5"_s);
        QVERIFY(item(*engine, u"runningBadge"_s)->isVisible());
        QCOMPARE(s.model->rules()->count(), 6);
        look(*engine, s.f.settings, u"filled"_s);
        clearsItsScrollBar(*engine, u"categoriesColumn"_s);
        clearsItsScrollBar(*engine, u"rulesColumn"_s);
        if (QTest::currentTestFailed())
            return;

        // A card whose own category is not offered: no choice, accepting disabled.
        ActivityCategory *archived = s.f.addCategory(u"Archived"_s);
        archived->setArchived(true);
        running->setCategory(archived);
        running->setEndedAt(running->startedAt().addSecs(300));
        s.f.context().save(u"test"_s);
        s.model->prepareOnAppear();
        QTRY_VERIFY(!item(*engine, u"rememberButton"_s)->isEnabled());
        QVERIFY(!item(*engine, u"applyOnceButton"_s)->isEnabled());
        QVERIFY(item(*engine, u"ignoreButton"_s)->isEnabled());
        look(*engine, s.f.settings, u"accept-disabled"_s, false);

        // The new-rule sheet, over the screen.
        QTest::mouseClick(window(*engine), Qt::LeftButton, {},
            item(*engine, u"newRuleButton"_s)->mapToScene(QPointF(8, 8)).toPoint());
        QQuickItem *pattern = item(*engine, u"patternField"_s);
        QTRY_VERIFY(pattern->hasActiveFocus());
        QVERIFY(!item(*engine, u"saveRuleButton"_s)->isEnabled());
        typeText(window(*engine), "Invoices");
        look(*engine, s.f.settings, u"sheet"_s, false);
        QCOMPARE(pattern->property("placeholderText").toString(), u"org.mozilla.firefox"_s);
        item(*engine, u"newRuleSheet"_s)->setProperty("matchKind", 2);
        QCOMPARE(pattern->property("placeholderText").toString(), u"Proposal"_s);
        QCOMPARE(pattern->property("text").toString(), u"Invoices"_s);
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QTRY_VERIFY(!AppWindowProbe::findItem(window(*engine)->contentItem(), u"newRuleSheet"_s));
        QCOMPARE(s.model->rules()->count(), 6);

        QTest::mouseClick(window(*engine), Qt::LeftButton, {},
            item(*engine, u"newRuleButton"_s)->mapToScene(QPointF(8, 8)).toPoint());
        QTRY_VERIFY(item(*engine, u"patternField"_s)->hasActiveFocus());
        typeText(window(*engine), "  Invoices ");
        QTest::keyClick(window(*engine), Qt::Key_Return);
        QTRY_VERIFY(!AppWindowProbe::findItem(window(*engine)->contentItem(), u"newRuleSheet"_s));
        QCOMPARE(s.model->rules()->count(), 7);
        const auto rules = s.model->visibleRules();
        const auto saved = std::find_if(rules.begin(), rules.end(),
            [](const ActivityRule *rule) { return rule->pattern() == u"invoices"_s; });
        QVERIFY(saved != rules.end());
        QCOMPARE((*saved)->matchKind(), ActivityRuleMatchKind::BundleIdentifier);
        QCOMPARE((*saved)->category(), s.model->visibleCategories().front());
    }

    void theCardsKeys()
    {
        RulesScreenFixture s;
        s.makeModel();
        auto engine = show(rulesWindow, {{u"model"_s, QVariant::fromValue(s.model.get())}}, s.f.settings);
        QVERIFY(engine);
        ActivitySession *first = s.addSession(
            {.startedAt = s.f.clock.now().addSecs(-60), .bundleIdentifier = u"org.example.a"_s});
        ActivitySession *second = s.addSession(
            {.startedAt = s.f.clock.now().addSecs(-120), .bundleIdentifier = u"org.example.b"_s});
        ActivitySession *third = s.addSession(
            {.startedAt = s.f.clock.now().addSecs(-180), .bundleIdentifier = u"org.example.c"_s});
        QQuickItem *card = item(*engine, u"reviewCard"_s);
        // A card the person has not turned to takes no keys.
        QVERIFY(!card->hasActiveFocus());
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QCOMPARE(first->reviewStateRaw(), u"unreviewed"_s);

        // Tab goes from the card to its picker and on to the three choices.
        card->forceActiveFocus();
        QTest::keyClick(window(*engine), Qt::Key_Tab);
        QTRY_VERIFY(item(*engine, u"reviewCategoryPicker"_s)->hasActiveFocus());
        for (const QString &button : {u"rememberButton"_s, u"applyOnceButton"_s, u"ignoreButton"_s}) {
            QTest::keyClick(window(*engine), Qt::Key_Tab);
            QVERIFY2(item(*engine, button)->hasActiveFocus(), qPrintable(button));
        }

        // Focus elsewhere: the keys belong to the field.
        QQuickItem *field = item(*engine, u"newCategoryField"_s);
        field->forceActiveFocus();
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QTest::keyClick(window(*engine), Qt::Key_Return);
        QCOMPARE(first->reviewStateRaw(), u"unreviewed"_s);

        // The picker's list open: Escape closes it first.
        card->forceActiveFocus();
        QQuickItem *picker = item(*engine, u"reviewCategoryPicker"_s);
        QMetaObject::invokeMethod(picker->property("popup").value<QObject *>(), "open");
        QTRY_VERIFY(card->property("pickerOpen").toBool());
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QTRY_VERIFY(!card->property("pickerOpen").toBool());
        QCOMPARE(first->reviewStateRaw(), u"unreviewed"_s);

        // Return is Remember, Ctrl+O is Apply once, Escape is Ignore; each card comes with the focus.
        card->forceActiveFocus();
        QTest::keyClick(window(*engine), Qt::Key_Return);
        QCOMPARE(first->reviewStateRaw(), u"accepted"_s);
        QCOMPARE(s.f.context().fetchCount<ActivityRule>(), 1);
        card = item(*engine, u"reviewCard"_s);
        QTRY_VERIFY(card->hasActiveFocus());
        QTest::keyClick(window(*engine), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(second->reviewStateRaw(), u"accepted"_s);
        QCOMPARE(s.f.context().fetchCount<ActivityRule>(), 1);
        card = item(*engine, u"reviewCard"_s);
        QTRY_VERIFY(card->hasActiveFocus());
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QCOMPARE(third->reviewStateRaw(), u"ignored"_s);

        // Nothing to accept with: Return and Ctrl+O do nothing, Escape still ignores.
        ActivityCategory *archived = s.f.addCategory(u"Archived"_s);
        archived->setArchived(true);
        ActivitySession *lone = s.addSession({.bundleIdentifier = u"org.example.d"_s, .category = archived});
        lone->setWorkTypeConfidence(0.2);
        s.f.context().save(u"test"_s);
        card = item(*engine, u"reviewCard"_s);
        card->forceActiveFocus();
        QTest::keyClick(window(*engine), Qt::Key_Return);
        QTest::keyClick(window(*engine), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(lone->reviewStateRaw(), u"unreviewed"_s);
        QTest::keyClick(window(*engine), Qt::Key_Escape);
        QCOMPARE(lone->reviewStateRaw(), u"ignored"_s);
    }

    void syncLineStates()
    {
        LocalBackendFixture backend;
        const QJsonObject ann = backend.signUp(u"ann@example.com"_s);
        const QUuid annId = QUuid::fromString(LocalBackendFixture::userId(ann));
        const QUuid workspaceId = QUuid::fromString(backend.createWorkspace(ann, u"Studio"_s));
        HoldingHttpProxy proxy(backend.backend().url());
        RulesScreenFixture s;
        s.f.userId = annId;
        s.f.workspaceId = workspaceId;
        SupabaseClient client(proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        awaitBlocking(client.auth().signInWithPassword(u"ann@example.com"_s, u"password1"_s));
        ActivityRuleSyncService rules(client, s.f.context(), s.f.clock, &s.f.settings);
        rules.setSessionScope(SessionScope(annId, workspaceId));
        s.makeModel(&rules);
        s.f.addRule(ActivityRuleMatchKind::Domain, u"docs.example.com"_s);
        auto engine = show(rulesWindow, {{u"model"_s, QVariant::fromValue(s.model.get())}}, s.f.settings);
        QVERIFY(engine);
        QQuickItem *status = item(*engine, u"ruleStatusText"_s);
        QCOMPARE(status->property("text").toString(), u"Rules are stored locally on this computer."_s);
        QVERIFY(!AppWindowProbe::findItem(window(*engine)->contentItem(), u"syncRulesButton"_s));
        look(*engine, s.f.settings, u"status-local"_s, false);

        proxy.hold("activity_rules");
        s.f.settings.setValue(u"activityLocalOnlyMode"_s, false);
        QVERIFY(item(*engine, u"syncRulesButton"_s)->isVisible());
        QTest::mouseClick(window(*engine), Qt::LeftButton, {},
            item(*engine, u"syncRulesButton"_s)->mapToScene(QPointF(8, 8)).toPoint());
        QTRY_COMPARE(item(*engine, u"ruleSyncLine"_s)->property("text").toString(), u"Syncing rules..."_s);
        look(*engine, s.f.settings, u"status-syncing"_s, false);

        proxy.pause();
        QTRY_VERIFY(item(*engine, u"ruleSyncError"_s)->isVisible());
        look(*engine, s.f.settings, u"status-failed-first"_s, false);
        proxy.resume();
        proxy.release();
        s.model->syncRules();
        QTRY_VERIFY(
            item(*engine, u"ruleSyncLine"_s)->property("text").toString().startsWith(u"Last synced "_s));
        QVERIFY(!AppWindowProbe::findItem(window(*engine)->contentItem(), u"ruleSyncError"_s));
        look(*engine, s.f.settings, u"status-synced"_s, false);

        proxy.pause();
        s.model->syncRules();
        QTRY_VERIFY(AppWindowProbe::findItem(window(*engine)->contentItem(), u"ruleSyncError"_s));
        QVERIFY(item(*engine, u"ruleSyncLine"_s)->property("text").toString().startsWith(u"Last synced "_s));
        look(*engine, s.f.settings, u"status-failed-after-success"_s, false);
    }

    void privacyTab()
    {
        QTemporaryDir dir;
        Settings settings(dir.filePath(u"settings.ini"_s));
        ControllableFrontmostLayer layer;
        layer.setAvailable(true);
        SettingsEnvironment::Services services;
        services.settings = &settings;
        services.frontmost = &layer;
        SettingsEnvironment environment(std::move(services));
        auto engine = show(privacyWindow, {{u"environment"_s, QVariant::fromValue(&environment)}}, settings,
            QSize(720, 520));
        QVERIFY(engine);
        // Fresh: capture off, titles on, local on, sharing off and greyed, 30 days.
        QVERIFY(!item(*engine, u"captureSwitch"_s)->property("checked").toBool());
        QVERIFY(item(*engine, u"windowTitlesSwitch"_s)->property("checked").toBool());
        QVERIFY(item(*engine, u"localOnlySwitch"_s)->property("checked").toBool());
        QQuickItem *share = item(*engine, u"shareSummariesSwitch"_s);
        QVERIFY(!share->property("checked").toBool());
        QVERIFY(!share->isEnabled());
        QCOMPARE(item(*engine, u"retentionLabel"_s)->property("text").toString(),
            u"Keep local activity metadata for 30 days"_s);
        QVERIFY(!AppWindowProbe::findItem(window(*engine)->contentItem(), u"captureUnavailable"_s));
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*engine), u"settings-activity-fresh-%1.png"_s.arg(mode));
        }

        // Local-only off frees sharing; on again greys it without changing what is stored.
        QQuickItem *local = item(*engine, u"localOnlySwitch"_s);
        QTest::mouseClick(window(*engine), Qt::LeftButton, {},
            local->mapToScene(QPointF(local->width() - 20, local->height() / 2)).toPoint());
        QVERIFY(!settings.boolean(u"activityLocalOnlyMode"_s).value_or(true));
        QTRY_VERIFY(share->isEnabled());
        QTest::mouseClick(window(*engine), Qt::LeftButton, {},
            share->mapToScene(QPointF(share->width() - 20, share->height() / 2)).toPoint());
        QCOMPARE(settings.boolean(u"activityShareSummaries"_s), true);
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*engine), u"settings-activity-shared-%1.png"_s.arg(mode));
        }
        settings.setValue(u"activityLocalOnlyMode"_s, true);
        QTRY_VERIFY(!share->isEnabled());
        QCOMPARE(settings.boolean(u"activityShareSummaries"_s), true);
        QVERIFY(share->property("checked").toBool());

        // The stepper stays within 1 to 180.
        QQuickItem *stepper = item(*engine, u"retentionStepper"_s);
        stepper->forceActiveFocus();
        settings.setValue(u"activityRetentionDays"_s, qint64(1));
        QTest::keyClick(window(*engine), Qt::Key_Down);
        QCOMPARE(settings.integer(u"activityRetentionDays"_s), 1);
        QTest::keyClick(window(*engine), Qt::Key_Up);
        QCOMPARE(settings.integer(u"activityRetentionDays"_s), 2);
        settings.setValue(u"activityRetentionDays"_s, qint64(180));
        QTest::keyClick(window(*engine), Qt::Key_Up);
        QCOMPARE(settings.integer(u"activityRetentionDays"_s), 180);
        QCOMPARE(item(*engine, u"retentionLabel"_s)->property("text").toString(),
            u"Keep local activity metadata for 180 days"_s);

        // Under Wayland the tab says why nothing is captured; the switches still apply elsewhere.
        layer.setAvailability({false, u"Wayland does not let programs see other windows"_s});
        engine.reset();
        engine = show(privacyWindow, {{u"environment"_s, QVariant::fromValue(&environment)}}, settings,
            QSize(720, 520));
        QVERIFY(engine);
        QCOMPARE(item(*engine, u"captureUnavailable"_s)->property("text").toString(),
            u"App capture needs an X11 desktop session. In this Wayland session Velto cannot see the active "
            "window and records no app activity."_s);
        QVERIFY(item(*engine, u"captureSwitch"_s)->isEnabled());
        for (const QString &mode : modes) {
            AppearanceController(&settings).applyAppearanceMode(mode);
            AppWindowProbe::save(window(*engine), u"settings-activity-wayland-%1.png"_s.arg(mode));
        }
    }
};

QTEST_MAIN(ActivityRulesViewsTest)
#include "tst_activityrulesviews.moc"
