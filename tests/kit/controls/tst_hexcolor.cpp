#include "kit/controls/HexColor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The colour a caller gets for text that is not a colour.
const QColor accent(10, 20, 30);

bool closeTo(const QColor &color, double red, double green, double blue)
{
    constexpr double tolerance = 0.002;
    return std::abs(color.redF() - red) < tolerance && std::abs(color.greenF() - green) < tolerance
        && std::abs(color.blueF() - blue) < tolerance && color.alphaF() == 1.0f;
}

QByteArray describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.redF()).arg(color.greenF()).arg(color.blueF()).toUtf8();
}

} // namespace

class TestHexColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsHexText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("upper case") << u"#FF9500"_s << true;
        QTest::addRow("lower case padded with spaces") << u"   ff9500  "_s << true;
        QTest::addRow("trailing newline") << u"#FF9500\n"_s << true;
        QTest::addRow("no number sign") << u"FF9500"_s << true;
        QTest::addRow("number signs at both ends") << u"##FF9500#"_s << true;
        QTest::addRow("three digits") << u"#FFF"_s << false;
        QTest::addRow("eight digits") << u"#FF950080"_s << false;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("only number signs") << u"###"_s << false;
        QTest::addRow("not hexadecimal") << u"#GG0000"_s << false;
        QTest::addRow("inner space") << u"FF 950"_s << false;
        QTest::addRow("inner number sign") << u"FF#9500"_s << false;
        QTest::addRow("sign") << u"+F9500"_s << false;
        QTest::addRow("hex prefix") << u"0xF950"_s << false;
        QTest::addRow("full-width digits") << u"ＦＦ９５００"_s << false;
    }

    void readsHexText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<RgbComponents> rgb = HexColor::rgbComponents(text);
        QCOMPARE(rgb.has_value(), valid);
        if (valid) {
            QCOMPARE(*rgb, (RgbComponents {1.0, 149 / 255.0, 0.0}));
            QCOMPARE(HexColor::fromHex(text, accent), QColor(255, 149, 0));
            QCOMPARE(HexColor::readableTextColor(text), QColor(Qt::black));
        } else {
            QCOMPARE(HexColor::fromHex(text, accent), accent);
            QCOMPARE(HexColor::readableTextColor(text), QColor(Qt::white));
            QCOMPARE(HexColor::legibleColorForHex(text, HexColor::ColorScheme::Dark, accent), accent);
            QCOMPARE(HexColor::legibleColorForHex(text, HexColor::ColorScheme::Light, accent), accent);
        }
    }

    void relativeLuminance_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<double>("expected");
        const auto addHex = [](const char *name, const QString &hex, double expected) {
            const RgbComponents rgb = HexColor::rgbComponents(hex).value();
            QTest::addRow("%s", name) << rgb.red << rgb.green << rgb.blue << expected;
        };
        addHex("white", u"#FFFFFF"_s, 1.0);
        addHex("black", u"#000000"_s, 0.0);
        addHex("blue", u"#007AFF"_s, 0.2114);
        addHex("green", u"#34C759"_s, 0.4230);
        // 0.04 lies between the WCAG 2 threshold 0.03928 and the sRGB one, 0.04045: it is
        // linearised by the power curve, not divided by 12.92.
        QTest::addRow("grey between the thresholds") << 0.04 << 0.04 << 0.04 << std::pow(0.095 / 1.055, 2.4);
    }

    void relativeLuminance()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(double, expected);
        QVERIFY(std::abs(HexColor::relativeLuminance(red, green, blue) - expected) < 0.0001);
    }

    void readableTextColor_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QColor>("expected");
        QTest::addRow("#007AFF") << u"#007AFF"_s << QColor(Qt::white);
        QTest::addRow("#8E8E93") << u"#8E8E93"_s << QColor(Qt::white);
        QTest::addRow("#E85D75") << u"#E85D75"_s << QColor(Qt::white);
        QTest::addRow("#34C759") << u"#34C759"_s << QColor(Qt::black);
        QTest::addRow("#FF9500") << u"#FF9500"_s << QColor(Qt::black);
        QTest::addRow("#FFCC00") << u"#FFCC00"_s << QColor(Qt::black);
        QTest::addRow("#5AC8FA") << u"#5AC8FA"_s << QColor(Qt::black);
        QTest::addRow("invalid") << u"blue"_s << QColor(Qt::white);
    }

    void readableTextColor()
    {
        QFETCH(QString, background);
        QFETCH(QColor, expected);
        QCOMPARE(HexColor::readableTextColor(background), expected);
    }

    void contrastingForeground_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QColor>("expected");
        QTest::addRow("black") << u"#000000"_s << QColor(Qt::white);
        QTest::addRow("white") << u"#FFFFFF"_s << QColor(Qt::black);
        QTest::addRow("green, luminance 0.7152") << u"#00FF00"_s << QColor(Qt::black);
        QTest::addRow("red, luminance 0.2126") << u"#FF0000"_s << QColor(Qt::white);
        QTest::addRow("blue, luminance 0.0722") << u"#0000FF"_s << QColor(Qt::white);
        QTest::addRow("just above 0.42") << u"#B0B0B0"_s << QColor(Qt::black);
        QTest::addRow("unparsable") << u"#GG0000"_s << QColor(Qt::white);
    }

    void contrastingForeground()
    {
        QFETCH(QString, background);
        QFETCH(QColor, expected);
        QCOMPARE(HexColor::contrastingForeground(background), expected);
    }

    void legibleColor_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<HexColor::ColorScheme>("scheme");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        const auto dark = HexColor::ColorScheme::Dark;
        const auto light = HexColor::ColorScheme::Light;
        QTest::addRow("dark: black lightens to grey 0.68") << u"#000000"_s << dark << 0.68 << 0.68 << 0.68;
        QTest::addRow("dark: blue lightens") << u"#007AFF"_s << dark << 0.440 << 0.708 << 1.0;
        QTest::addRow("dark: yellow already reads") << u"#FFCC00"_s << dark << 1.0 << 0.8 << 0.0;
        QTest::addRow("dark: white at the bound") << u"#FFFFFF"_s << dark << 1.0 << 1.0 << 1.0;
        QTest::addRow("light: white darkens to grey 0.46") << u"#FFFFFF"_s << light << 0.46 << 0.46 << 0.46;
        QTest::addRow("light: blue darkens") << u"#007AFF"_s << light << 0.0 << 0.440 << 0.920;
        QTest::addRow("light: yellow darkens") << u"#FFCC00"_s << light << 0.560 << 0.448 << 0.0;
        QTest::addRow("light: black at the bound") << u"#000000"_s << light << 0.0 << 0.0 << 0.0;
    }

    void legibleColor()
    {
        QFETCH(QString, hex);
        QFETCH(HexColor::ColorScheme, scheme);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const QColor color = HexColor::legibleColorForHex(hex, scheme, accent);
        QVERIFY2(closeTo(color, red, green, blue), describe(color));
    }

    void hexString_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("expected");
        QTest::addRow("round trip upper-cases") << HexColor::fromHex(u"ff9500"_s, accent) << u"#FF9500"_s;
        QTest::addRow("half rounds up") << QColor::fromRgbF(0.5f, 0.0f, 1.0f) << u"#8000FF"_s;
        QTest::addRow("other colour model") << QColor::fromHsv(0, 255, 255) << u"#FF0000"_s;
        QTest::addRow("no colour") << QColor() << u"#007AFF"_s;
    }

    void hexString()
    {
        QFETCH(QColor, color);
        QFETCH(QString, expected);
        QCOMPARE(HexColor::hexString(color), expected);
    }

    void normalizedAccentHex_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("blank") << u" \n\t"_s << u"#007AFF"_s;
        QTest::addRow("empty") << QString() << u"#007AFF"_s;
        QTest::addRow("kept as written") << u" #ff9500\n"_s << u"#ff9500"_s;
        QTest::addRow("invalid but not blank") << u"  orange "_s << u"orange"_s;
    }

    void normalizedAccentHex()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(HexColor::normalizedAccentHex(stored), expected);
    }
};

QTEST_MAIN(TestHexColor)
#include "tst_hexcolor.moc"
