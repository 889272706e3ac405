#pragma once

#include <QColor>
#include <QString>

#include <optional>

/// Gamma-encoded sRGB components, each in 0...1.
struct RgbComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    friend bool operator==(const RgbComponents &, const RgbComponents &) = default;
};

/// Colours stored as "#RRGGBB" text and the text colours that stay readable on or beside them.
/// Pure functions; the platform accent colour is passed in by the caller.
class HexColor {
public:
    enum class ColorScheme { Light, Dark };

    /// The stored accent's default and the text of a colour that has no sRGB form.
    static inline const QString fallbackHex = QStringLiteral("#007AFF");

    /// Trims whitespace, then every "#" at either end; exactly six hex digits must remain.
    static std::optional<RgbComponents> rgbComponents(QStringView hex);
    /// The opaque colour of `hex`, or `accent` when the text is not a colour.
    static QColor fromHex(QStringView hex, const QColor &accent);
    /// WCAG 2 relative luminance of gamma-encoded components.
    static double relativeLuminance(double red, double green, double blue);
    /// Black or white text for a fill of `hex`; white when the text is not a colour.
    static QColor readableTextColor(QStringView hex);
    /// The task row's black or white on a fill of `hex`; white when the text is not a colour.
    static QColor contrastingForeground(QStringView hex);
    /// "#RRGGBB" in upper case; fallbackHex for a colour that has no sRGB form.
    static QString hexString(const QColor &color);
    /// `hex` made lighter on the dark scheme, darker on the light one, until it reads as text
    /// there; `accent` unchanged when the text is not a colour.
    static QColor legibleColorForHex(QStringView hex, ColorScheme scheme, const QColor &accent);
    /// The stored accent text trimmed, or fallbackHex when blank. Not validated.
    static QString normalizedAccentHex(const QString &stored);
};
