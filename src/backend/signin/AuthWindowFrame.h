#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QWindow;

namespace AuthWindowModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(AuthWindowMode)

/// Compact: the fixed 440 × 620 sign-in card window. Expanded: the resizable work window.
enum class AuthWindowMode { Compact, Expanded };
Q_ENUM_NS(AuthWindowMode)
} // namespace AuthWindowModes

using AuthWindowMode = AuthWindowModes::AuthWindowMode;

/// Switches one window between the sign-in and the work size: chrome (resizable, zoom
/// button), an animated resize around the centre kept inside the screen, and the memory of
/// the last large frame, shared by all anchors of the process.
class AuthWindowFrameAnchor : public QObject {
    Q_OBJECT
public:
    static constexpr QSize compactSize {440, 620};
    static constexpr QSize defaultExpandedSize {1000, 640};
    static constexpr int animationMs = 420;

    explicit AuthWindowFrameAnchor(QObject *parent = nullptr);

    /// The window the anchor sits in (none while it has none); a mode asked for while it had
    /// none is applied now.
    void setWindow(QWindow *window);
    void apply(std::optional<AuthWindowMode> mode);

    std::optional<AuthWindowMode> appliedMode() const { return m_appliedMode; }
    std::optional<AuthWindowMode> pendingMode() const { return m_pendingMode; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    static std::optional<QRect> lastExpandedFrame();
    static void setLastExpandedFrame(std::optional<QRect> frame);
    /// `current` resized to `size` around its centre, pushed inside `visible` (where it is
    /// larger, its lower left corner sits on the area's lower left corner).
    static QRect resizedFrame(const QRect &current, QSize size, std::optional<QRect> visible);

private:
    void applyChrome(AuthWindowMode mode);
    void resize(QSize size);
    void fixCompactSize();

    QPointer<QWindow> m_window;
    std::optional<AuthWindowMode> m_appliedMode;
    std::optional<AuthWindowMode> m_pendingMode;
    QVariantAnimation m_animation;
};
