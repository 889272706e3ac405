#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class Settings;

/// The popover's size, stored under "popoverWidth" and "popoverHeight" and changed by dragging
/// its grip. Read within 280…600 × 300…800, so no stored value can make it unusable; only the
/// grip writes, and only values within those bounds.
class PopoverSize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(double width READ width NOTIFY sizeChanged)
    Q_PROPERTY(double height READ height NOTIFY sizeChanged)
public:
    static inline const QString widthKey = QStringLiteral("popoverWidth");
    static inline const QString heightKey = QStringLiteral("popoverHeight");
    static constexpr double defaultWidth = 320;
    static constexpr double defaultHeight = 460;
    static constexpr double minimumWidth = 280;
    static constexpr double maximumWidth = 600;
    static constexpr double minimumHeight = 300;
    static constexpr double maximumHeight = 800;

    explicit PopoverSize(Settings *settings, QObject *parent = nullptr);

    double width() const;
    double height() const;

    /// A drag of the grip moved on to `translation` (from where it began): the change since the
    /// previous step is applied, so a drag that ran past a limit turns back at once.
    Q_INVOKABLE void dragTo(double translationX, double translationY);
    Q_INVOKABLE void endDrag();

Q_SIGNALS:
    void sizeChanged();

private:
    double stored(const QString &key, double fallback) const;

    Settings *m_settings;
    QSizeF m_lastTranslation {0, 0};
};
