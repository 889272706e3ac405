#include "kit/controls/HexColorFunctions.h"

#include "kit/controls/DefaultColorPresets.h"
#include "kit/controls/HexColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Qt 6.4's palette has no accent role; highlight is the colour it draws accents with.
QColor platformAccent()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

} // namespace

HexColorFunctions::HexColorFunctions(QObject *parent)
    : QObject(parent)
{
}

QColor HexColorFunctions::fromHex(const QString &hex) const
{
    return HexColor::fromHex(hex, platformAccent());
}

QVariant HexColorFunctions::rgbComponents(const QString &hex) const
{
    const std::optional<RgbComponents> rgb = HexColor::rgbComponents(hex);
    if (!rgb)
        return QVariant::fromValue(nullptr);
    return QVariantList {rgb->red, rgb->green, rgb->blue};
}

double HexColorFunctions::relativeLuminance(double red, double green, double blue) const
{
    return HexColor::relativeLuminance(red, green, blue);
}

QColor HexColorFunctions::readableTextColor(const QString &hex) const
{
    return HexColor::readableTextColor(hex);
}

QColor HexColorFunctions::contrastingForeground(const QString &hex) const
{
    return HexColor::contrastingForeground(hex);
}

QString HexColorFunctions::hexString(const QColor &color) const
{
    return HexColor::hexString(color);
}

QColor HexColorFunctions::legibleColorForHex(const QString &hex, ColorScheme scheme) const
{
    const auto schemeValue = scheme == Dark ? HexColor::ColorScheme::Dark : HexColor::ColorScheme::Light;
    return HexColor::legibleColorForHex(hex, schemeValue, platformAccent());
}

QString HexColorFunctions::normalizedAccentHex(const QString &stored) const
{
    return HexColor::normalizedAccentHex(stored);
}

QStringList HexColorFunctions::defaultColorPresets()
{
    return ::defaultColorPresets();
}
