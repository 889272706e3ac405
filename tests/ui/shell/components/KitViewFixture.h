#pragma once

// Shows a QML snippet of the view kit offscreen in the light or dark appearance, with the
// stored accent read from a temporary settings file, and saves screenshots for a look by eye.
#include "platform/appearance/AppearancePalettes.h"
#include "platform/foundation/Settings.h"
#include "ui/shell/components/AppAccentSetting.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

class KitViewFixture {
public:
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};

    static void applyScheme(bool dark);

    /// `qml` (imports added) in a window of `size` filled with the palette's window colour.
    std::unique_ptr<QQuickView> show(const QByteArray &qml, QSize size, const QVariantMap &properties = {});

    /// The item named `name` in the visual tree, where a repeater's delegates are too.
    static QQuickItem *item(QQuickView &view, const QString &name) { return find(view.rootObject(), name); }

    static QQuickItem *find(QQuickItem *from, const QString &name);

    static void click(QQuickView &view, QQuickItem *item);

    /// Types `text` into the focused item, one key at a time.
    static void type(QQuickView &view, const QString &text);

    static void save(QQuickView &view, const QString &name);
};
