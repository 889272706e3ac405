// The idle question as a person meets it: the card over the popover and the alert over the main
// window, answered by clicks and Escape, against a real timer engine.
#include "TimerFixture.h"
#include "app/shell/IdlePromptModel.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ShellPlugin)

using namespace Qt::StringLiterals;

class IdlePromptViewsTest : public QObject {
    Q_OBJECT

    /// A running timer on "Build" that has been idle for 3660 s, asked about.
    static void askAfterIdle(TimerFixture &f, TimerEngine &engine)
    {
        engine.start(*f.addTask(u"Build"_s));
        f.idle.setSecondsSinceLastInput(1000);
        engine.idleTick(0);
        f.clock.setNow(f.clock.now().addSecs(3660));
        f.idle.setSecondsSinceLastInput(1);
        engine.idleTick(0);
        QVERIFY(engine.idlePromptState());
    }

    /// Shows `qml` in `view` with the model as its required property.
    static void load(QQuickView &view, IdlePromptModel &model, const QByteArray &qml, QSize size)
    {
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData(qml, QUrl());
        QObject *root
            = component->createWithInitialProperties({{u"model"_s, QVariant::fromValue<QObject *>(&model)}});
        QVERIFY2(root, qPrintable(component->errorString()));
        view.setContent(QUrl(), component, root);
        view.resize(size);
        view.show();
    }

    static std::unique_ptr<QQuickView> overlayView(IdlePromptModel &model)
    {
        auto view = std::make_unique<QQuickView>();
        load(*view, model, R"(
            import QtQuick
            import QtQuick.Controls
            import Velto.Shell
            IdlePromptOverlay {
                width: 360; height: 400
                Button { objectName: "popoverButton"; anchors.fill: parent; text: "Popover" }
            })",
            QSize(360, 400));
        return view;
    }

    static QQuickItem *child(QQuickView &view, const QString &name)
    {
        return view.rootObject()->findChild<QQuickItem *>(name);
    }

    static void click(QQuickView &view, QQuickItem *item, QPointF at = {})
    {
        const QPointF local = at.isNull() ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

private Q_SLOTS:
    void overlayShowsTheQuestionAndDiscardAnswersIt()
    {
        TimerFixture f;
        f.openStore();
        TimerEngine &engine = f.makeEngine();
        IdlePromptModel model(&engine);
        auto view = overlayView(model);
        QVERIFY(view->rootObject());
        QVERIFY(!child(*view, u"idlePromptCard"_s)->isVisible());

        askAfterIdle(f, engine);
        QTRY_VERIFY(child(*view, u"idlePromptCard"_s)->isVisible());
        QCOMPARE(child(*view, u"idlePromptTitle"_s)->property("text").toString(),
            u"You were idle for 1 hour 1 minute"_s);
        QCOMPARE(child(*view, u"idlePromptMessage"_s)->property("text").toString(),
            u"The timer for \"Build\" was still running. Keep or discard the idle time?"_s);
        QVERIFY(!child(*view, u"popoverButton"_s)->isEnabled());

        const QDateTime startedBefore = engine.currentEntry()->startedAt();
        click(*view, child(*view, u"discardIdleTimeButton"_s));
        QTRY_VERIFY(!engine.idlePromptState());
        QVERIFY(engine.currentEntry()->startedAt() > startedBefore);
        QTRY_VERIFY(!child(*view, u"idlePromptCard"_s)->isVisible());
        QVERIFY(child(*view, u"popoverButton"_s)->isEnabled());
    }

    void overlayKeepsTimeOnABacksideClickOrEscapeButNotOnTheCard()
    {
        TimerFixture f;
        f.openStore();
        TimerEngine &engine = f.makeEngine();
        IdlePromptModel model(&engine);
        auto view = overlayView(model);
        askAfterIdle(f, engine);
        const QDateTime startedAt = engine.currentEntry()->startedAt();

        // A click on the card's text is not an answer.
        click(*view, child(*view, u"idlePromptTitle"_s));
        QVERIFY(engine.idlePromptState());

        // Beside the card: keep.
        click(*view, view->rootObject(), QPointF(4, 4));
        QTRY_VERIFY(!engine.idlePromptState());
        QCOMPARE(engine.currentEntry()->startedAt(), startedAt);

        // Escape keeps too, and without a question it is passed on.
        f.power.sleep();
        f.clock.setNow(f.clock.now().addSecs(600));
        f.power.wake();
        QVERIFY(engine.idlePromptState());
        view->requestActivate();
        view->rootObject()->forceActiveFocus();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!engine.idlePromptState());
        QCOMPARE(engine.currentEntry()->startedAt(), startedAt);
        QVERIFY(!model.dismiss());
    }

    void alertOpensWithTheQuestionAndKeepAnswersIt()
    {
        TimerFixture f;
        f.openStore();
        TimerEngine &engine = f.makeEngine();
        IdlePromptModel model(&engine);
        QQuickView view;
        load(view, model, R"(
            import QtQuick
            import Velto.Shell
            IdlePromptAlert { width: 600; height: 400 })",
            QSize(600, 400));
        const auto findDialog
            = [&view] { return view.rootObject()->findChild<QObject *>(u"idlePromptDialog"_s); };
        // Made only for a question.
        QVERIFY(!findDialog());

        askAfterIdle(f, engine);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = findDialog()) && dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), u"You were idle for 1 hour 1 minute"_s);
        const QDateTime startedAt = engine.currentEntry()->startedAt();
        // Closed without a button (Escape, or the window going away): the time is kept.
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!engine.idlePromptState());
        QCOMPARE(engine.currentEntry()->startedAt(), startedAt);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(IdlePromptViewsTest)
#include "tst_idlepromptviews.moc"
