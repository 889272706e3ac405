#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// HexColor's functions for QML, as the singleton `HexColor`. Where text is not a colour,
/// the platform accent is the application palette's highlight colour at the time of the call.
class HexColorFunctions : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HexColor)
    QML_SINGLETON
    /// The colour field's palette of 16 swatches, shared by every editor.
    Q_PROPERTY(QStringList defaultColorPresets READ defaultColorPresets CONSTANT)
public:
    enum ColorScheme { Light, Dark };
    Q_ENUM(ColorScheme)

    explicit HexColorFunctions(QObject *parent = nullptr);

    Q_INVOKABLE QColor fromHex(const QString &hex) const;
    /// [red, green, blue] in 0...1, or null when the text is not a colour.
    Q_INVOKABLE QVariant rgbComponents(const QString &hex) const;
    Q_INVOKABLE double relativeLuminance(double red, double green, double blue) const;
    Q_INVOKABLE QColor readableTextColor(const QString &hex) const;
    Q_INVOKABLE QColor contrastingForeground(const QString &hex) const;
    Q_INVOKABLE QString hexString(const QColor &color) const;
    Q_INVOKABLE QColor legibleColorForHex(const QString &hex, ColorScheme scheme) const;
    Q_INVOKABLE QString normalizedAccentHex(const QString &stored) const;
    static QStringList defaultColorPresets();
};
