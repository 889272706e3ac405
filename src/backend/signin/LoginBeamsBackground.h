#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

/// The animated field behind the sign-in card and the splash: a green gradient, nine slow
/// swaying light beams under growing blur, a soft glow and a shade. A frame depends only on
/// the time, the size and the appearance. At most 30 frames a second; still while
/// `liveTicksEnabled` is false.
class LoginBeamsBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(
        bool liveTicksEnabled READ liveTicksEnabled WRITE setLiveTicksEnabled NOTIFY liveTicksEnabledChanged)
public:
    explicit LoginBeamsBackground(QQuickItem *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool liveTicksEnabled() const { return m_liveTicksEnabled; }
    void setLiveTicksEnabled(bool enabled);

    void paint(QPainter *painter) override;

    /// Seconds since 1 January 2001 UTC, the time base of the beams' phases.
    static double referenceSeconds(const QDateTime &instant);
    /// The picture at time `t` for a view of `size` points.
    static QImage picture(double t, QSizeF size, bool dark);
    /// Centre line of beam `index` at time `t` in a view `width` wide.
    static double beamCentre(int index, double t, double width);

Q_SIGNALS:
    void darkChanged();
    void liveTicksEnabledChanged();

private:
    bool m_dark = false;
    bool m_liveTicksEnabled = true;
    QTimer m_ticks;
    /// The time the picture shows; held while ticks are paused.
    double m_t = 0;
};
