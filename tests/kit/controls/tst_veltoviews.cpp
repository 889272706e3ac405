#include "kit/controls/HexColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

namespace {

const QByteArray imports
    = "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Velto.Controls\n";

// Turns every text it is asked about into another, so a label that looked its title up shows.
class EverythingTranslator : public QTranslator {
public:
    QString translate(const char *, const char *, const char *, int) const override
    {
        return u"TRANSLATED"_s;
    }
    bool isEmpty() const override { return false; }
};

QPalette paletteWithText(const QColor &windowText, const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Window, window);
    return palette;
}

// A shown view of `qml`, its images loaded.
std::unique_ptr<QQuickView> showView(const QByteArray &qml)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(view->engine());
    component.setData(imports + qml, QUrl(u"file:///view/View.qml"_s));
    if (!QTest::qWaitFor([&component] { return !component.isLoading(); }) || component.isError()) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root)
        return nullptr;
    view->setContent(QUrl(), nullptr, root);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    const QList<QObject *> images = root->findChildren<QObject *>();
    for (QObject *object : images) {
        if (object->inherits("QQuickImage")
            && !QTest::qWaitFor([object] { return object->property("status").toInt() != 2; }))
            return nullptr;
    }
    return view;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The smallest rectangle holding every pixel that differs from the background.
QRect paintedRect(const QImage &image, const QColor &background)
{
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() != background.rgb())
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

bool isReddish(const QColor &color)
{
    return color.red() > 150 && color.green() < 100 && color.blue() < 100;
}

} // namespace

class TestVeltoViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void iconKeepsItsSizeInAnyContainer_data()
    {
        QTest::addColumn<QByteArray>("container");
        QTest::addRow("roomy row layout") << QByteArray("RowLayout { x: 10; y: 10; width: 200; height: 200");
        QTest::addRow("cramped row layout") << QByteArray("RowLayout { x: 10; y: 10; width: 4; height: 4");
        QTest::addRow("roomy column layout")
            << QByteArray("ColumnLayout { x: 10; y: 10; width: 200; height: 200");
        QTest::addRow("cramped column layout")
            << QByteArray("ColumnLayout { x: 10; y: 10; width: 3; height: 3");
        QTest::addRow("small item") << QByteArray("Item { x: 10; y: 10; width: 5; height: 5");
    }

    void iconKeepsItsSizeInAnyContainer()
    {
        QFETCH(QByteArray, container);
        auto view = showView("Rectangle { width: 240; height: 240; color: \"white\"\n" + container
            + "\nVeltoPhIcon { objectName: \"icon\"; icon: \"square\"; weight: VeltoIconWeight.Fill;"
              " size: 14; foreground: \"black\"; Layout.fillWidth: true; Layout.fillHeight: true }\n}}");
        QVERIFY(view);
        const auto *icon = view->rootObject()->findChild<QQuickItem *>(u"icon"_s);
        QVERIFY(icon);
        QCOMPARE(icon->size(), QSizeF(14, 14));

        const QRectF iconRect = sceneRect(icon);
        const QRect painted = paintedRect(view->grabWindow(), Qt::white);
        QVERIFY(!painted.isEmpty());
        QVERIFY2(iconRect.contains(painted), qPrintable(u"painted outside the icon's square"_s));
        // The filled square's artwork covers most of the square's 14 points.
        QVERIFY(painted.width() >= 10 && painted.height() >= 10);
    }

    void weightsSelectTheirArtwork_data()
    {
        QTest::addColumn<QByteArray>("weight");
        QTest::addColumn<QString>("folder");
        QTest::addRow("regular") << QByteArray("VeltoIconWeight.Regular") << u"/regular/"_s;
        QTest::addRow("duotone") << QByteArray("VeltoIconWeight.Duotone") << u"/duotone/"_s;
        QTest::addRow("fill") << QByteArray("VeltoIconWeight.Fill") << u"/fill/"_s;
        QTest::addRow("bold") << QByteArray("VeltoIconWeight.Bold") << u"/bold/"_s;
    }

    void weightsSelectTheirArtwork()
    {
        QFETCH(QByteArray, weight);
        QFETCH(QString, folder);
        auto view = showView(
            "VeltoPhIcon { icon: \"timer\"; weight: " + weight + "; size: 14; foreground: \"black\" }");
        QVERIFY(view);
        // The icon is itself the image.
        QVERIFY(view->rootObject()->property("source").toUrl().path().contains(folder));
    }

    void unknownIconDrawsNothing()
    {
        auto view = showView("Rectangle { width: 40; height: 40; color: \"white\"\n"
                             "VeltoPhIcon { icon: \"no-such-icon\"; weight: VeltoIconWeight.Bold; size: 14; "
                             "foreground: \"black\" }}");
        QVERIFY(view);
        QVERIFY(paintedRect(view->grabWindow(), Qt::white).isEmpty());
    }

    void labelIconKeepsThePrimaryColour_data()
    {
        QTest::addColumn<QColor>("primary");
        QTest::addColumn<QColor>("window");
        QTest::addRow("light appearance") << QColor(0x1D, 0x1D, 0x1F) << QColor(0xF5, 0xF5, 0xF7);
        QTest::addRow("dark appearance") << QColor(0xF2, 0xF2, 0xF7) << QColor(0x1E, 0x1E, 0x1E);
    }

    void labelIconKeepsThePrimaryColour()
    {
        QFETCH(QColor, primary);
        QFETCH(QColor, window);
        QGuiApplication::setPalette(paletteWithText(primary, window));
        auto view = showView("Rectangle { width: 200; height: 40; color: \"" + window.name().toLatin1()
            + "\"\nVeltoLabel { objectName: \"label\"; x: 4; y: 4; title: \"Start timer\"; icon: \"square\";"
              " weight: VeltoIconWeight.Fill; size: 20; color: \"red\"; font.pixelSize: 20 }}");
        QVERIFY(view);
        const auto *label = view->rootObject()->findChild<QQuickItem *>(u"label"_s);
        const auto *icon = label->findChild<QQuickItem *>(u"labelIcon"_s);
        const auto *title = label->findChild<QQuickItem *>(u"labelTitle"_s);
        QVERIFY(icon && title);

        const QImage frame = view->grabWindow();
        const QPoint iconCentre = sceneRect(icon).center().toPoint();
        QCOMPARE(frame.pixelColor(iconCentre).rgb(), primary.rgb());

        const QRect titleRect = sceneRect(title).toAlignedRect();
        bool titleIsRed = false;
        for (int y = titleRect.top(); y <= titleRect.bottom() && !titleIsRed; ++y) {
            for (int x = titleRect.left(); x <= titleRect.right() && !titleIsRed; ++x)
                titleIsRed = isReddish(frame.pixelColor(x, y));
        }
        QVERIFY(titleIsRed);
    }

    void labelShowsItsTitleLiterally()
    {
        EverythingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const auto removeTranslator
            = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        auto view = showView(
            "Row { VeltoLabel { objectName: \"label\"; title: \"Start <b>timer</b>\"; icon: \"play\";"
            " weight: VeltoIconWeight.Regular; size: 14 }\n"
            "Text { objectName: \"rich\"; text: \"Start <b>timer</b>\"; textFormat: Text.RichText } }");
        QVERIFY(view);
        const auto *title = view->rootObject()->findChild<QQuickItem *>(u"labelTitle"_s);
        const auto *rich = view->rootObject()->findChild<QQuickItem *>(u"rich"_s);
        QCOMPARE(title->property("text").toString(), u"Start <b>timer</b>"_s);
        // Markup shown as characters takes more room than the same text formatted.
        QVERIFY(title->implicitWidth() > rich->implicitWidth() + 10);
    }

    void colourFunctionsReachQml()
    {
        QGuiApplication::setPalette(QPalette());
        auto view
            = showView("Item { property color invalid: HexColor.fromHex(\"#GG0000\")\n"
                       "property color legible: HexColor.legibleColorForHex(\"#FFFFFF\", HexColor.Light)\n"
                       "property string text: HexColor.hexString(HexColor.fromHex(\" ff9500 \"))\n"
                       "property var components: HexColor.rgbComponents(\"#FFF\") }");
        QVERIFY(view);
        QObject *root = view->rootObject();
        QCOMPARE(
            root->property("invalid").value<QColor>(), QGuiApplication::palette().color(QPalette::Highlight));
        QCOMPARE(root->property("legible").value<QColor>(),
            HexColor::legibleColorForHex(u"#FFFFFF"_s, HexColor::ColorScheme::Light, QColor()));
        QCOMPARE(root->property("text").toString(), u"#FF9500"_s);
        QVERIFY(root->property("components").isNull());
    }
};

QTEST_MAIN(TestVeltoViews)
#include "tst_veltoviews.moc"
