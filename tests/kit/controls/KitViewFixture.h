#pragma once

// Shows a QML snippet of the view kit offscreen in the light or dark appearance, with the
// stored accent read from a temporary settings file, and saves screenshots for a look by eye.
#include "FrameWaits.h"
#include "kit/controls/AppAccentSetting.h"
#include "platform/appearance/AppearancePalettes.h"
#include "platform/foundation/Settings.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class KitViewFixture {
public:
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};

    static void applyScheme(bool dark)
    {
        QGuiApplication::setPalette(dark ? AppearancePalettes::dark() : AppearancePalettes::light());
    }

    /// `qml` (imports added) in a window of `size` filled with the palette's window colour.
    std::unique_ptr<QQuickView> show(const QByteArray &qml, QSize size, const QVariantMap &properties = {})
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        AppAccentSetting::attach(view->engine(), &settings);
        view->setColor(QGuiApplication::palette().color(QPalette::Window));
        QQmlComponent component(view->engine());
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Velto.Controls\n" + qml,
            QUrl(QStringLiteral("file:///kit/View.qml")));
        auto *root = component.isError()
            ? nullptr
            : qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        if (!root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setContent(QUrl(), nullptr, root);
        view->resize(size);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    /// The item named `name` in the visual tree, where a repeater's delegates are too.
    static QQuickItem *item(QQuickView &view, const QString &name) { return find(view.rootObject(), name); }

    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    static void click(QQuickView &view, QQuickItem *item)
    {
        waitForSettledPosition(view, *item);
        QTest::mouseClick(&view, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    /// Layouts move items at the next frame's polish, so a click aimed before it lands where the item
    /// was: renders frames until the item stays put.
    static void waitForSettledPosition(QQuickView &view, const QQuickItem &item)
    {
        for (int frame = 0; frame < 10; ++frame) {
            const QPointF before = item.mapToScene(QPointF(0, 0));
            QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
            view.update();
            if (!swapped.wait(2000) || item.mapToScene(QPointF(0, 0)) == before)
                return;
        }
    }

    /// Types `text` into the focused item, one key at a time.
    static void type(QQuickView &view, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }

    /// A screenshot once the window shows what its items hold.
    static void save(QQuickView &view, const QString &name)
    {
        QVERIFY(FrameWaits::waitForSettledFrame(view));
        QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
        QVERIFY(view.grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
    }
};
