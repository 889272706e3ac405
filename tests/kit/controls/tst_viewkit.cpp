// The shared view kit as a person meets it: button styles, accent text, the shortcut pill, the
// search field, the scroll fade, the colour field, the status colours and the stock controls the kit
// styles, light and dark, with the stored accent.
#include "KitViewFixture.h"
#include "kit/controls/AfterFirstFrame.h"
#include "kit/controls/HexColor.h"

#include <QRegularExpression>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velto_ControlsPlugin)

using namespace Qt::StringLiterals;

class ViewKitTest : public QObject {
    Q_OBJECT

    static QColor textColor(QQuickItem *button)
    {
        auto *content = button->property("contentItem").value<QQuickItem *>();
        return content->property("color").value<QColor>();
    }

private Q_SLOTS:
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    void cleanup() { QGuiApplication::setPalette(QPalette()); }

    void buttonStylesLightAndDark()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            auto view
                = f.show("Column {\n"
                         "padding: 16; spacing: 10\n"
                         "RoomyNeutralButtonStyle { objectName: \"roomy\"; text: \"Open Dashboard\" }\n"
                         "RoomyNeutralButtonStyle { objectName: \"roomyProminent\"; text: \"Sign In\"; "
                         "prominent: true }\n"
                         "NeutralBorderedButtonStyle { objectName: \"bordered\"; text: \"Cancel\" }\n"
                         "AccentReadableProminentButtonStyle { objectName: \"accent\"; text: \"Save\" }\n"
                         "AccentReadableProminentButtonStyle { objectName: \"accentOff\"; text: \"Save\"; "
                         "enabled: false }\n"
                         "Text { objectName: \"accentText\"; text: \"Accent text\"; color: accent.color\n"
                         "AccentTextModifier { id: accent } }\n"
                         "Text { text: \"Legible hex\"; color: legible.color\n"
                         "LegibleHexTextModifier { id: legible; hex: \"#FFCC00\"; opacity: 0.8 } }\n"
                         "AccentShortcutPill { text: \"Ctrl K\" }\n"
                         "AccentShortcutPill { text: \"Return\"; prominent: true }\n"
                         "}\n",
                    QSize(240, 380));
            QVERIFY(view);
            auto *roomy = f.item(*view, u"roomy"_s);
            auto *prominent = f.item(*view, u"roomyProminent"_s);
            QCOMPARE(roomy->property("fillOpacity").toDouble(), dark ? 0.18 : 0.12);
            QCOMPARE(prominent->property("fillOpacity").toDouble(), dark ? 0.24 : 0.18);
            QCOMPARE(prominent->property("font").value<QFont>().weight(), QFont::DemiBold);
            QCOMPARE(f.item(*view, u"accentOff"_s)->opacity(), 0.45);
            KitViewFixture::save(*view, u"kit-buttons-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    void pressedButtonsDeepenButDisabledOnesStay()
    {
        KitViewFixture f;
        f.applyScheme(false);
        auto view
            = f.show("Column {\n"
                     "RoomyNeutralButtonStyle { objectName: \"roomy\"; text: \"Roomy\"; prominent: true }\n"
                     "AccentReadableProminentButtonStyle { objectName: \"accent\"; text: \"On\" }\n"
                     "AccentReadableProminentButtonStyle { objectName: \"accentOff\"; text: \"Off\"; "
                     "enabled: false }\n"
                     "}\n",
                QSize(200, 140));
        QVERIFY(view);
        for (const QString &name : {u"roomy"_s, u"accent"_s, u"accentOff"_s}) {
            QQuickItem *button = f.item(*view, name);
            const QPoint centre
                = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
            QTest::mousePress(view.get(), Qt::LeftButton, {}, centre);
            if (name == u"roomy"_s)
                QCOMPARE(button->property("fillOpacity").toDouble(), 0.24);
            if (name == u"accent"_s)
                QCOMPARE(button->opacity(), 0.78);
            if (name == u"accentOff"_s)
                QCOMPARE(button->opacity(), 0.45);
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, centre);
        }
    }

    void accentButtonAndTextFollowTheStoredAccent_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        const QColor platformAccent(0x00, 0x7A, 0xFF);
        QTest::addRow("blue") << u"#007AFF"_s << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::white);
        QTest::addRow("yellow") << u"#FFCC00"_s << QColor(0xFF, 0xCC, 0x00) << QColor(Qt::black);
        QTest::addRow("blank") << u"  "_s << QColor(0x00, 0x7A, 0xFF) << QColor(Qt::white);
        QTest::addRow("invalid: platform accent") << u"#12"_s << platformAccent << QColor(Qt::white);
    }

    void accentButtonAndTextFollowTheStoredAccent()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        KitViewFixture f;
        f.applyScheme(false);
        f.settings.setValue(u"appAccentColorHex"_s, u"#34C759"_s);
        auto view = f.show(
            "AccentReadableProminentButtonStyle { objectName: \"accent\"; text: \"Save\" }", QSize(120, 40));
        QVERIFY(view);
        QQuickItem *button = view->rootObject();
        // A change of the setting restyles the shown button at once.
        f.settings.setValue(u"appAccentColorHex"_s, stored);
        auto *background = button->property("background").value<QQuickItem *>();
        QCOMPARE(background->property("color").value<QColor>().rgb(), fill.rgb());
        QCOMPARE(textColor(button).rgb(), text.rgb());
    }

    void accentTextIsLegibleOnEachScheme()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            f.settings.setValue(u"appAccentColorHex"_s, u"#FFCC00"_s);
            auto view = f.show("Item {\n"
                               "property color accentColor: accent.color\n"
                               "property color hexColor: legible.color\n"
                               "AccentTextModifier { id: accent; opacity: 0.5 }\n"
                               "LegibleHexTextModifier { id: legible; hex: \"not a colour\"; opacity: 0.4 }\n"
                               "}\n",
                QSize(40, 40));
            QVERIFY(view);
            const auto scheme = dark ? HexColor::ColorScheme::Dark : HexColor::ColorScheme::Light;
            QColor expected = HexColor::legibleColorForHex(u"#FFCC00"_s, scheme, QColor());
            expected.setAlphaF(0.5);
            const QColor accent = view->rootObject()->property("accentColor").value<QColor>();
            QCOMPARE(accent.rgba(), expected.rgba());
            // Light darkens the yellow; dark keeps it.
            QCOMPARE(accent.rgb() == QColor(0xFF, 0xCC, 0x00).rgb(), dark);
            QColor platform = QGuiApplication::palette().color(QPalette::Highlight);
            platform.setAlphaF(0.4);
            QCOMPARE(view->rootObject()->property("hexColor").value<QColor>().rgba(), platform.rgba());
        }
    }

    void searchFieldClearsAndTakesFocus()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            auto view = f.show("Item {\n"
                               "property string query\n"
                               "property bool focused: false\n"
                               "SearchField {\n"
                               "objectName: \"search\"; x: 10; y: 10; width: 280\n"
                               "text: parent.query\n"
                               "onTextChanged: parent.query = text\n"
                               "isFocused: parent.focused\n"
                               "onIsFocusedChanged: parent.focused = isFocused\n"
                               "}\n"
                               "}\n",
                QSize(300, 50));
            QVERIFY(view);
            QObject *root = view->rootObject();
            QQuickItem *clear = f.item(*view, u"searchClearButton"_s);
            QQuickItem *input = f.item(*view, u"searchInput"_s);
            QVERIFY(!clear->isVisible());
            KitViewFixture::save(*view, u"kit-search-empty-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));

            root->setProperty("focused", true);
            QTRY_VERIFY(input->hasActiveFocus());
            KitViewFixture::type(*view, u"d"_s);
            QCOMPARE(root->property("query").toString(), u"d"_s);
            QVERIFY(clear->isVisible());
            KitViewFixture::type(*view, u"esign"_s);
            KitViewFixture::save(*view, u"kit-search-text-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));

            KitViewFixture::click(*view, clear);
            QCOMPARE(root->property("query").toString(), QString());
            QVERIFY(!clear->isVisible());
            QVERIFY(input->hasActiveFocus());
        }
    }

    void scrollFadeCoversTheLowerEndOnly_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("fade");
        QTest::addRow("400 points") << 400 << 18.0;
        QTest::addRow("800 points") << 800 << 36.0;
    }

    void scrollFadeCoversTheLowerEndOnly()
    {
        QFETCH(int, height);
        QFETCH(double, fade);
        KitViewFixture f;
        f.applyScheme(false);
        auto view = f.show(
            "Item {\n"
            "ListView {\n"
            "id: list; objectName: \"list\"; width: 200; height: parent.height\n"
            "model: 100\n"
            "delegate: Rectangle { width: 200; height: 20; color: \"#FF3B30\" }\n"
            "ScrollFadeModifier { objectName: \"fade\"; target: list; length: 24; color: \"white\" }\n"
            "}\n"
            "}\n",
            QSize(200, height));
        QVERIFY(view);
        QQuickItem *fadeItem = f.item(*view, u"fade"_s);
        QCOMPARE(fadeItem->height(), fade);
        QCOMPARE(fadeItem->mapToScene(QPointF(0, fadeItem->height())).y(), double(height));
        const QImage frame = view->grabWindow();
        // Top rows unfaded, the last row nearly gone into the white.
        QCOMPARE(frame.pixelColor(100, 1).rgb(), QColor(0xFF, 0x3B, 0x30).rgb());
        QCOMPARE(frame.pixelColor(100, height - int(fade) - 1).rgb(), QColor(0xFF, 0x3B, 0x30).rgb());
        QVERIFY(frame.pixelColor(100, height - 1).green() > 0xE0);
        // Scrolling keeps the fade at the lower end.
        f.item(*view, u"list"_s)->setProperty("contentY", 300);
        QCOMPARE(fadeItem->mapToScene(QPointF(0, fadeItem->height())).y(), double(height));
    }

    void colourFieldMarksTheExactTextOnly()
    {
        KitViewFixture f;
        f.applyScheme(false);
        auto view
            = f.show("HexColorPickerField { title: \"Color\"; selectedHex: \"#34C759\" }\n", QSize(300, 120));
        QVERIFY(view);
        QObject *field = view->rootObject();
        auto ringWidth = [&](int index) {
            QQuickItem *swatch = f.item(*view, u"swatch%1"_s.arg(index));
            return swatch->property("ringWidth").toDouble();
        };
        QCOMPARE(ringWidth(1), 2.0);
        QCOMPARE(ringWidth(0), 0.0);

        field->setProperty("selectedHex", u"#34c759"_s);
        for (int index = 0; index < 16; ++index)
            QCOMPARE(ringWidth(index), 0.0);
        QCOMPARE(f.item(*view, u"customColorSwatch"_s)->property("color").value<QColor>().rgb(),
            QColor(0x34, 0xC7, 0x59).rgb());
        QCOMPARE(f.item(*view, u"selectedHexText"_s)->property("text").toString(), u"#34c759"_s);

        field->setProperty("selectedHex", QString());
        QCOMPARE(f.item(*view, u"customColorSwatch"_s)->property("color").value<QColor>(),
            QGuiApplication::palette().color(QPalette::Highlight));
    }

    void colourFieldWritesPresetsAndPickedColours()
    {
        KitViewFixture f;
        f.applyScheme(false);
        auto view = f.show("HexColorPickerField {\n"
                           "property int changes: 0\n"
                           "title: \"Color\"; selectedHex: \"#007AFF\"\n"
                           "onSelectionChanged: changes += 1\n"
                           "}\n",
            QSize(300, 120));
        QVERIFY(view);
        QObject *field = view->rootObject();
        QQuickItem *orange = f.item(*view, u"swatch3"_s);
        KitViewFixture::click(*view, orange);
        QCOMPARE(field->property("selectedHex").toString(), u"#FF9500"_s);
        QCOMPARE(field->property("changes").toInt(), 1);
        KitViewFixture::click(*view, orange);
        QCOMPARE(field->property("changes").toInt(), 2);

        // A picked colour equal to a preset is written in the preset's form.
        field->setProperty("selectedHex", u"#007AFF"_s);
        QObject *dialog = field->findChild<QObject *>(u"colorDialog"_s);
        QVERIFY(dialog);
        KitViewFixture::click(*view, f.item(*view, u"customColorButton"_s));
        QTRY_VERIFY(dialog->property("visible").toBool());
        dialog->setProperty("selectedColor", QColor::fromRgbF(1, 0.584f, 0));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QCOMPARE(field->property("selectedHex").toString(), u"#FF9500"_s);
        QCOMPARE(field->property("changes").toInt(), 3);
    }

    void colourFieldLaysOutItsColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("swatchSize");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<int>("lastRow");
        QTest::addRow("8 columns of 22") << 8 << 22.0 << 7 << 1;
        QTest::addRow("10 columns of 24") << 10 << 24.0 << 5 << 1;
    }

    void colourFieldLaysOutItsColumns()
    {
        QFETCH(int, columns);
        QFETCH(double, swatchSize);
        QFETCH(int, lastColumn);
        QFETCH(int, lastRow);
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            auto view = f.show("Item { HexColorPickerField { x: 12; y: 12; title: \"Color\"; selectedHex: "
                               "\"#FF9500\"; columns: "
                    + QByteArray::number(columns) + "; swatchSize: " + QByteArray::number(swatchSize)
                    + " } }",
                QSize(340, 150));
            QVERIFY(view);
            QQuickItem *first = f.item(*view, u"swatch0"_s);
            QQuickItem *last = f.item(*view, u"swatch15"_s);
            QCOMPARE(first->width(), swatchSize);
            QCOMPARE(last->x(), lastColumn * (swatchSize + 8));
            QCOMPARE(last->y(), lastRow * (swatchSize + 8));
            KitViewFixture::save(
                *view, u"kit-colorfield-%1-%2.png"_s.arg(columns).arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    // Every status colour's label shade reads as text on the card it sits on (3 : 1 at least),
    // in both schemes; tint() finds a colour by a model's name or hex, and anything else reads
    // secondary rather than a stray colour.
    void statusColoursReadAndResolveByName()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            auto view = f.show("Item {\n"
                               "readonly property var names: [\"red\", \"orange\", \"yellow\", \"green\", "
                               "\"blue\", \"purple\", \"pink\"]\n"
                               "readonly property var labels: names.map(n => Theme.labelTint(n))\n"
                               "readonly property var bright: names.map(n => Theme[n])\n"
                               "readonly property var tints: names.map(n => Theme.tint(n))\n"
                               "readonly property color card: Theme.cardBackground\n"
                               "readonly property color hex: Theme.tint(\"#123456\")\n"
                               "readonly property color unknown: Theme.tint(\"teal\")\n"
                               "readonly property color secondary: Theme.secondary\n"
                               "}\n",
                QSize(40, 40));
            QVERIFY(view);
            QObject *root = view->rootObject();
            const QColor card = root->property("card").value<QColor>();
            const auto luminance = [](const QColor &c) {
                return HexColor::relativeLuminance(c.redF(), c.greenF(), c.blueF());
            };
            const QVariantList names = root->property("names").toList();
            const QVariantList labels = root->property("labels").toList();
            const QVariantList bright = root->property("bright").toList();
            const QVariantList tints = root->property("tints").toList();
            QCOMPARE(labels.size(), names.size());
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QColor label = labels.at(i).value<QColor>();
                const double lighter = std::max(luminance(label), luminance(card));
                const double darker = std::min(luminance(label), luminance(card));
                const double contrast = (lighter + 0.05) / (darker + 0.05);
                QVERIFY2(contrast >= 3.0,
                    qPrintable(u"%1 on %2: %3"_s.arg(names.at(i).toString(), dark ? u"dark"_s : u"light"_s)
                                   .arg(contrast)));
                QCOMPARE(tints.at(i).value<QColor>().rgba(), bright.at(i).value<QColor>().rgba());
            }
            QCOMPARE(root->property("hex").value<QColor>().rgb(), QColor(0x12, 0x34, 0x56).rgb());
            QCOMPARE(root->property("unknown").value<QColor>().rgba(),
                root->property("secondary").value<QColor>().rgba());
        }
    }

    // Stock controls the screens use draw the kit's look, not Fusion's: the busy indicator is the
    // kit's spinner, a progress bar and a chosen tab carry the stored accent, a popup is a card in
    // the popup colour, a scroll view's bars are the kit's thin ones.
    void stockControlsDrawTheKitsLook()
    {
        for (const bool dark : {false, true}) {
            KitViewFixture f;
            f.applyScheme(dark);
            f.settings.setValue(u"appAccentColorHex"_s, u"#8E44AD"_s);
            auto view
                = f.show("Item {\n"
                         "property color popupColour: Theme.popupBackground\n"
                         "property var viewBar: scroll.ScrollBar.vertical\n"
                         "property var kitBar: ScrollBar { visible: false }\n"
                         "Column {\n"
                         "  x: 12; y: 12; spacing: 10\n"
                         "  BusyIndicator { objectName: \"busy\"; running: true }\n"
                         "  ProgressBar { objectName: \"progress\"; width: 200; value: 0.4 }\n"
                         "  TabBar { width: 200\n"
                         "    TabButton { objectName: \"chosenTab\"; text: \"Week\" }\n"
                         "    TabButton { text: \"Month\" } }\n"
                         "  ToolButton { objectName: \"tool\"; text: \"Filter\" }\n"
                         "  ScrollView { id: scroll; objectName: \"scroll\"; width: 200; height: 60\n"
                         "    Column { Repeater { model: 12; PlainText { text: \"Row \" + index } } } }\n"
                         "}\n"
                         "Popup { objectName: \"popup\"; x: 230; y: 12; visible: true; PlainText { text: "
                         "\"Popup\" } }\n"
                         "}\n",
                    QSize(320, 300));
            QVERIFY(view);
            const QColor accent(0x8E, 0x44, 0xAD);
            QQuickItem *busy = f.item(*view, u"busy"_s);
            auto *busyContent = busy->property("contentItem").value<QQuickItem *>();
            QVERIFY(busyContent && !busyContent->childItems().isEmpty());
            QVERIFY(QByteArray(busyContent->childItems().constFirst()->metaObject()->className())
                        .startsWith("Spinner"));

            auto *progressContent
                = f.item(*view, u"progress"_s)->property("contentItem").value<QQuickItem *>();
            QQuickItem *fill = progressContent->childItems().constFirst();
            QCOMPARE(fill->property("color").value<QColor>().rgb(), accent.rgb());
            QTRY_COMPARE(fill->width(), progressContent->width() * 0.4);

            auto *tabText = f.item(*view, u"chosenTab"_s)->property("contentItem").value<QQuickItem *>();
            QCOMPARE(tabText->property("color").value<QColor>().rgb(), accent.rgb());
            QVERIFY(f.item(*view, u"tool"_s)->property("flat").toBool());

            QObject *popup = view->rootObject()->findChild<QObject *>(u"popup"_s);
            QVERIFY(popup);
            auto *popupBackground = popup->property("background").value<QQuickItem *>();
            QTRY_VERIFY(popupBackground && popupBackground->isVisible());
            QCOMPARE(popupBackground->property("color").value<QColor>().rgba(),
                view->rootObject()->property("popupColour").value<QColor>().rgba());

            // The scroll view's bar is of the kit's own scroll bar type.
            auto *kitBar = view->rootObject()->property("kitBar").value<QObject *>();
            auto *viewBar = view->rootObject()->property("viewBar").value<QObject *>();
            QVERIFY(kitBar && viewBar);
            QCOMPARE(QByteArray(viewBar->metaObject()->className()),
                QByteArray(kitBar->metaObject()->className()));
            KitViewFixture::save(*view, u"kit-stock-controls-%1.png"_s.arg(dark ? u"dark"_s : u"light"_s));
        }
    }

    // The shared tool tip waits out its delay for the item that asked last. A list releasing that
    // item's row, or a view being closed, takes the item out of the window (deleting it only
    // later), and it counts as hovered until a frame updates the hover, which a loaded machine
    // may draw after the delay: the tip must not open then with no window to open in, nor stay
    // open for an item that is gone. Here the item keeps asking, as a hovered one does.
    void toolTipOfAnItemThatLeavesItsWindowDoesNotOpen_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("waitUntilOpen");
        QTest::addRow("item stays: the tip opens") << false << false;
        QTest::addRow("item leaves before the delay") << true << false;
        QTest::addRow("item leaves while the tip is open") << true << true;
    }

    void toolTipOfAnItemThatLeavesItsWindowDoesNotOpen()
    {
        QFETCH(bool, leaves);
        QFETCH(bool, waitUntilOpen);
        constexpr int delay = 40;
        KitViewFixture f;
        auto view = f.show("Item {\n"
                           "property QtObject tip: ToolTip.toolTip\n"
                           "Button { objectName: \"row\"; text: \"Row\"; property bool asks: false\n"
                           "  ToolTip.text: \"Tip\"; ToolTip.visible: asks; ToolTip.delay: "
                + QByteArray::number(delay)
                + " }\n"
                  "}\n",
            QSize(200, 120));
        QVERIFY(view);
        auto *tip = view->rootObject()->property("tip").value<QObject *>();
        std::unique_ptr<QQuickItem> row(f.item(*view, u"row"_s));
        QVERIFY(tip && row);
        row->setProperty("asks", true);
        if (waitUntilOpen)
            QTRY_VERIFY(tip->property("opened").toBool());
        else
            QVERIFY(!tip->property("visible").toBool()); // still waiting out its delay

        if (leaves) {
            row->setParentItem(nullptr);
            // A precise timer started after the tip's own, twice as long, fires after it.
            QTimer delayOver;
            delayOver.setTimerType(Qt::PreciseTimer);
            delayOver.setSingleShot(true);
            QSignalSpy over(&delayOver, &QTimer::timeout);
            delayOver.start(2 * delay);
            QVERIFY(over.wait(5000));
            QTRY_VERIFY(!tip->property("visible").toBool());
        } else {
            QTRY_VERIFY(tip->property("opened").toBool());
            QCOMPARE(tip->property("parent").value<QQuickItem *>(), row.get());
            row.release(); // the view's
        }
    }

    // A screen's costly work waits for the first frame that shows it, once; without a window to
    // draw it, it still starts.
    void afterFirstFrameWaitsForTheFrameThatShowsIt()
    {
        KitViewFixture f;
        auto view = f.show("Item { Loader { objectName: \"loader\"; active: false\n"
                           "sourceComponent: AfterFirstFrame {} } }",
            QSize(200, 100));
        QVERIFY(view);
        int frames = 0;
        connect(view.get(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
        QObject *loader = view->rootObject()->findChild<QObject *>(u"loader"_s);
        loader->setProperty("active", true);
        auto *after = qobject_cast<AfterFirstFrame *>(loader->property("item").value<QObject *>());
        QVERIFY(after);
        const int made = frames;
        QList<int> drawnAt;
        connect(after, &AfterFirstFrame::drawn, this, [&] { drawnAt.append(frames); });
        QTRY_COMPARE(drawnAt.size(), 1);
        QVERIFY(drawnAt.first() > made);
        const int seen = frames;
        view->update();
        QTRY_VERIFY(frames > seen);
        QCOMPARE(drawnAt.size(), 1);

        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData("import Velto.Controls\nAfterFirstFrame {}", QUrl(u"file:///kit/Hidden.qml"_s));
        std::unique_ptr<QObject> alone(component.create());
        QVERIFY(qobject_cast<AfterFirstFrame *>(alone.get()));
        QSignalSpy drawn(qobject_cast<AfterFirstFrame *>(alone.get()), &AfterFirstFrame::drawn);
        QVERIFY(drawn.wait(5000));
    }
};

QTEST_MAIN(ViewKitTest)
#include "tst_viewkit.moc"
