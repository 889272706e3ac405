#include "kit/controls/HexColor.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

struct Hsl {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

// Dark scheme: raise lightness until luminance reaches this; light scheme: lower it to the other.
constexpr double darkSchemeMinLuminance = 0.42;
constexpr double lightSchemeMaxLuminance = 0.18;
constexpr double darkSchemeLightnessBound = 0.95;
constexpr double lightSchemeLightnessBound = 0.05;
constexpr double lightnessStep = 0.02;
// Luminance above this takes black text, at or below it white.
constexpr double readableTextThreshold = 0.42;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

Hsl toHsl(const RgbComponents &rgb)
{
    const double max = std::max({rgb.red, rgb.green, rgb.blue});
    const double min = std::min({rgb.red, rgb.green, rgb.blue});
    Hsl hsl;
    hsl.lightness = (max + min) / 2;
    if (max == min)
        return hsl;
    const double d = max - min;
    hsl.saturation = hsl.lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
    // On a tie for the maximum, red is tested first, then green.
    if (max == rgb.red)
        hsl.hue = (rgb.green - rgb.blue) / d + (rgb.green < rgb.blue ? 6 : 0);
    else if (max == rgb.green)
        hsl.hue = (rgb.blue - rgb.red) / d + 2;
    else
        hsl.hue = (rgb.red - rgb.green) / d + 4;
    hsl.hue /= 6;
    return hsl;
}

double hueToComponent(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

RgbComponents toRgb(const Hsl &hsl)
{
    const double l = hsl.lightness;
    const double s = hsl.saturation;
    if (s == 0)
        return {l, l, l};
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return {hueToComponent(p, q, hsl.hue + 1.0 / 3), hueToComponent(p, q, hsl.hue),
        hueToComponent(p, q, hsl.hue - 1.0 / 3)};
}

double luminance(const RgbComponents &rgb)
{
    return HexColor::relativeLuminance(rgb.red, rgb.green, rgb.blue);
}

QColor opaque(const RgbComponents &rgb)
{
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), 1.0f);
}

} // namespace

std::optional<RgbComponents> HexColor::rgbComponents(QStringView hex)
{
    QStringView digits = hex.trimmed();
    while (digits.startsWith(u'#'))
        digits = digits.mid(1);
    while (digits.endsWith(u'#'))
        digits.chop(1);
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    const uint value = digits.toUInt(nullptr, 16);
    return RgbComponents {
        ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

QColor HexColor::fromHex(QStringView hex, const QColor &accent)
{
    const std::optional<RgbComponents> rgb = rgbComponents(hex);
    return rgb ? opaque(*rgb) : accent;
}

double HexColor::relativeLuminance(double red, double green, double blue)
{
    const auto linear
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

QColor HexColor::readableTextColor(QStringView hex)
{
    const std::optional<RgbComponents> rgb = rgbComponents(hex);
    if (!rgb)
        return QColor(Qt::white);
    return luminance(*rgb) <= readableTextThreshold ? QColor(Qt::white) : QColor(Qt::black);
}

QColor HexColor::contrastingForeground(QStringView hex)
{
    const std::optional<RgbComponents> rgb = rgbComponents(hex);
    if (!rgb)
        return QColor(Qt::white);
    const double l = luminance(*rgb);
    if (l <= readableTextThreshold)
        return QColor(Qt::white);
    if (l >= 0.78)
        return QColor(Qt::black);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

QString HexColor::hexString(const QColor &color)
{
    if (!color.isValid())
        return fallbackHex;
    const QColor srgb = color.toRgb();
    // std::round rounds halves away from zero. Clamped so that the text stays six digits.
    const auto byte = [](float component) { return std::clamp(int(std::round(component * 255.0)), 0, 255); };
    return QStringLiteral("#%1%2%3")
        .arg(byte(srgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(srgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(srgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor HexColor::legibleColorForHex(QStringView hex, ColorScheme scheme, const QColor &accent)
{
    const std::optional<RgbComponents> rgb = rgbComponents(hex);
    if (!rgb)
        return accent;
    Hsl hsl = toHsl(*rgb);
    // The loops stop one step past their bound at most, and the result is not clamped back.
    if (scheme == ColorScheme::Dark) {
        if (hsl.lightness < darkSchemeLightnessBound) {
            do {
                if (luminance(toRgb(hsl)) >= darkSchemeMinLuminance)
                    break;
                hsl.lightness += lightnessStep;
            } while (hsl.lightness < darkSchemeLightnessBound);
        }
    } else if (hsl.lightness > lightSchemeLightnessBound) {
        do {
            if (luminance(toRgb(hsl)) <= lightSchemeMaxLuminance)
                break;
            hsl.lightness -= lightnessStep;
        } while (hsl.lightness > lightSchemeLightnessBound);
    }
    return opaque(toRgb(hsl));
}

QString HexColor::normalizedAccentHex(const QString &stored)
{
    const QString trimmed = stored.trimmed();
    return trimmed.isEmpty() ? fallbackHex : trimmed;
}
