// Names from outside are shown as they are and never read as markup. Every window the program
// has so far is rendered with clients, projects, tasks, a workspace and notes named like
// `<img src="http://…">`, through the program's own engine whose network access records every
// request and refuses it; any request fails the test. A process of its own, since the backend
// client is made once per process.
#include "AppWindowProbe.h"
#include "DemoBackendApp.h"
#include "DemoSignIn.h"
#include "FrameWaits.h"
#include "app/AppCommands.h"
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "tracking/views/ledger/LedgerDayEditor.h"
#include "tracking/views/ledger/TrackingLedgerViewModel.h"
#include "tracking/views/tasklist/TaskListModel.h"
#include "tracking/views/workspace/TrackingLedgerSession.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velto_SignInPlugin)
Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

/// Every URL the engine asked for, from any of its threads.
class RequestLog {
public:
    void record(const QUrl &url)
    {
        QMutexLocker lock(&m_mutex);
        m_urls.append(url.toString());
    }
    QStringList urls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_urls;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_urls.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_urls;
};

/// Records each request and answers it with an error: nothing leaves the process.
class RefusingNetworkAccess : public QNetworkAccessManager {
public:
    RefusingNetworkAccess(RequestLog *log, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_log(log)
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        m_log->record(request.url());
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(u"refused-by-test:request"_s));
        return QNetworkAccessManager::createRequest(op, refused, data);
    }

private:
    RequestLog *m_log;
};

class RefusingNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit RefusingNetworkAccessFactory(RequestLog *log)
        : m_log(log)
    {
    }
    QNetworkAccessManager *create(QObject *parent) override
    {
        return new RefusingNetworkAccess(m_log, parent);
    }

private:
    RequestLog *m_log;
};

QString hostile(const QString &what)
{
    return u"%1 <img src=\"http://127.0.0.1:9/%1.png\"><b>bold</b>"_s.arg(what);
}

} // namespace

class HostileNamesTest : public QObject {
    Q_OBJECT

    RequestLog m_log;

    void settle(QQuickWindow *window)
    {
        // Layout, then a frame drawn with what it laid out.
        QVERIFY(FrameWaits::waitForSettledFrame(*window));
        window->grabWindow();
        // An image asked for last through the window's engine: once it is refused, every load asked
        // for before it has been asked of the network too.
        QQmlEngine *engine = qmlEngine(window->contentItem()->childItems().value(0, window->contentItem()));
        if (!engine)
            engine = qmlEngine(window);
        QVERIFY(engine);
        const QString sentinel = u"http://127.0.0.1:9/sentinel.png"_s;
        QQmlComponent component(engine);
        component.setData(u"import QtQuick\nImage { source: \"%1\" }"_s.arg(sentinel).toUtf8(), QUrl());
        std::unique_ptr<QQuickItem> image(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(image);
        image->setParentItem(window->contentItem());
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3 /* Image.Error */, 10000);
        image.reset();
        QStringList asked = m_log.urls();
        QVERIFY(asked.removeAll(sentinel) > 0);
        m_log.clear();
        QVERIFY2(asked.isEmpty(), qPrintable(window->objectName() + u": "_s + asked.join(u", "_s)));
    }

private Q_SLOTS:
    void everyWindowShowsOutsideTextAsPlainText()
    {
        DemoBackendApp demo;
        QVERIFY(demo.start());
        {
            Settings stored(demo.environment.settingsFilePath);
            markFirstRunScreensSeen(stored);
        }
        // What teammates named things, as the server holds it.
        for (const auto &[table, what] : {std::pair {u"clients"_s, u"client"_s},
                 {u"projects"_s, u"project"_s}, {u"tasks"_s, u"task"_s}, {u"workspaces"_s, u"workspace"_s}})
            demo.backend->database().query(u"UPDATE %1 SET name = ? || name"_s.arg(table), {hostile(what)});

        VeltoApp::configureApplication();
        VeltoApp app(demo.environment);
        RefusingNetworkAccessFactory factory(&m_log);
        app.scenes()->engine()->setNetworkAccessManagerFactory(&factory);
        startAndSignInDemo(app);
        if (QTest::currentTestFailed())
            return;

        auto *tasks = qobject_cast<TaskListModel *>(app.taskListModel());
        QTRY_VERIFY_WITH_TIMEOUT(tasks->rows()->rowCount() >= 5, 10000);
        TaskItem *task = tasks->displayedTasks().front().get();
        QVERIFY(task->name().startsWith(u"task <img"_s));

        // A finished entry and a running one, both with notes of the same kind.
        TimerEngine *timer = app.services()->timerEngine();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TimeEntry::Values values;
        values.task = task;
        values.startedAt = std::max(now.addSecs(-2400), QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC());
        values.endedAt = values.startedAt.addSecs(60);
        values.durationSeconds = 60;
        values.note = hostile(u"note"_s);
        values.userId = timer->currentUserId();
        values.workspaceId = timer->currentWorkspaceId();
        timer->modelContext().insert(TimeEntry::make(values));
        timer->modelContext().save(u"test entry"_s);
        timer->environment().notifications->post(AppNotificationName::timeEntriesChanged);
        timer->start(*task, hostile(u"running-note"_s));
        QVERIFY(timer->isRunning());

        QQuickWindow *main = app.scenes()->window(AppScenes::mainIdentifier);
        QTRY_VERIFY_WITH_TIMEOUT(AppWindowProbe::findItem(main->contentItem(), u"entryRow"_s), 10000);
        settle(main);
        AppWindowProbe::save(main, u"hostile-main.png"_s);

        app.setMenuPresented(true);
        QQuickWindow *popover = app.scenes()->window(AppScenes::menuBarExtraIdentifier);
        settle(popover);
        app.setMenuPresented(false);

        auto *ledger = qobject_cast<TrackingLedgerSession *>(app.trackingLedger())->viewModel();
        ledger->setShowNewEntrySheet(true);
        QTRY_VERIFY(AppWindowProbe::findItem(main->contentItem(), u"newTimeEntrySheet"_s));
        settle(main);
        ledger->setShowNewEntrySheet(false);

        ledger->dayEditor()->edit();
        QTRY_VERIFY(ledger->dayEditor()->isEditing());
        settle(main);
        AppWindowProbe::save(main, u"hostile-day-editor.png"_s);

        auto *windowModel = qobject_cast<MainWindowModel *>(app.mainWindowModel());
        windowModel->setShowCommandPalette(true);
        settle(main);
        windowModel->setShowCommandPalette(false);

        app.commands()->openSettings();
        settle(app.scenes()->window(AppScenes::settingsIdentifier));
        app.commands()->sendFeedback();
        settle(app.scenes()->window(AppScenes::feedbackIdentifier));

        // The recorder sees what the engine asks for: a rich text of our own with an image.
        QQuickView probe(app.scenes()->engine(), nullptr);
        QQmlComponent component(app.scenes()->engine());
        component.setData("import QtQuick\nText { required property string markup; textFormat: Text.RichText;"
                          " text: markup }",
            QUrl(u"file:///probe/Probe.qml"_s));
        std::unique_ptr<QObject> probeText(
            component.createWithInitialProperties({{u"markup"_s, hostile(u"probe"_s)}}));
        QVERIFY(probeText);
        probe.setContent(QUrl(), nullptr, probeText.release());
        probe.show();
        QTRY_VERIFY(!m_log.urls().isEmpty());
        QVERIFY(m_log.urls().constFirst().contains(u"probe.png"_s));
    }
};

QTEST_MAIN(HostileNamesTest)
#include "tst_hostilenames.moc"
