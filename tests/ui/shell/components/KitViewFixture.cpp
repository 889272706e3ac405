#include "KitViewFixture.h"

void KitViewFixture::applyScheme(bool dark)
{
    QGuiApplication::setPalette(dark ? AppearancePalettes::dark() : AppearancePalettes::light());
}

std::unique_ptr<QQuickView> KitViewFixture::show(
    const QByteArray &qml, QSize size, const QVariantMap &properties)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    AppAccentSetting::attach(view->engine(), &settings);
    view->setColor(QGuiApplication::palette().color(QPalette::Window));
    QQmlComponent component(view->engine());
    component.setData(
        "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Velto.Components\n" + qml,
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

QQuickItem *KitViewFixture::find(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

void KitViewFixture::click(QQuickView &view, QQuickItem *item)
{
    QTest::mouseClick(&view, Qt::LeftButton, {},
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void KitViewFixture::type(QQuickView &view, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(&view, c.toLatin1());
}

void KitViewFixture::save(QQuickView &view, const QString &name)
{
    QTest::qWait(30);
    QDir().mkpath(QStringLiteral(VELTO_SCREENSHOT_DIR));
    QVERIFY(view.grabWindow().save(QDir(QStringLiteral(VELTO_SCREENSHOT_DIR)).filePath(name)));
}
