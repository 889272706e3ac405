#include "backend/signin/AuthWindowFrame.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {
std::optional<QRect> g_lastExpandedFrame;
constexpr int unlimited = (1 << 24) - 1; // QWINDOWSIZE_MAX
} // namespace

AuthWindowFrameAnchor::AuthWindowFrameAnchor(QObject *parent)
    : QObject(parent)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    m_animation.setEasingCurve(curve);
    m_animation.setDuration(animationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_window)
            m_window->setGeometry(value.toRect());
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &AuthWindowFrameAnchor::fixCompactSize);
}

std::optional<QRect> AuthWindowFrameAnchor::lastExpandedFrame()
{
    return g_lastExpandedFrame;
}

void AuthWindowFrameAnchor::setLastExpandedFrame(std::optional<QRect> frame)
{
    g_lastExpandedFrame = frame;
}

void AuthWindowFrameAnchor::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_animation.stop();
    m_window = window;
    if (m_window && m_pendingMode) {
        const auto mode = std::exchange(m_pendingMode, std::nullopt);
        apply(mode);
    }
}

void AuthWindowFrameAnchor::apply(std::optional<AuthWindowMode> mode)
{
    if (!mode)
        return;
    if (!m_window) {
        m_pendingMode = mode;
        return;
    }
    applyChrome(*mode);
    const auto previous = m_appliedMode;
    if (previous == mode)
        return;
    m_appliedMode = mode;
    if (m_window->windowStates() & Qt::WindowFullScreen)
        return;
    const QRect frame = m_window->geometry();
    if (*mode == AuthWindowMode::Expanded) {
        if (frame.width() >= 899 && previous != AuthWindowMode::Compact && frame.height() >= 559)
            return;
        resize(g_lastExpandedFrame ? g_lastExpandedFrame->size() : defaultExpandedSize);
    } else {
        if (frame.width() > 520)
            g_lastExpandedFrame = frame;
        resize(compactSize);
    }
}

void AuthWindowFrameAnchor::applyChrome(AuthWindowMode mode)
{
    const bool expanded = mode == AuthWindowMode::Expanded;
    Qt::WindowFlags flags = m_window->flags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, expanded);
    if (flags != m_window->flags())
        m_window->setFlags(flags);
    if (expanded) {
        m_window->setMinimumSize(QSize(0, 0));
        m_window->setMaximumSize(QSize(unlimited, unlimited));
    } else if (!isAnimating()) {
        fixCompactSize();
    }
}

void AuthWindowFrameAnchor::fixCompactSize()
{
    // A fixed size is how a window says "not resizable"; set after the resize has run, so the
    // constraint does not cut the animation short.
    if (m_window && m_appliedMode == AuthWindowMode::Compact && !isAnimating()
        && m_window->geometry().size() == compactSize) {
        m_window->setMinimumSize(compactSize);
        m_window->setMaximumSize(compactSize);
    }
}

QRect AuthWindowFrameAnchor::resizedFrame(const QRect &current, QSize size, std::optional<QRect> visible)
{
    const QPointF centre = QRectF(current).center();
    int x = int(std::lround(centre.x() - size.width() / 2.0));
    int y = int(std::lround(centre.y() - size.height() / 2.0));
    if (visible) {
        const int left = visible->x();
        const int top = visible->y();
        const int right = visible->x() + visible->width();
        const int bottom = visible->y() + visible->height();
        x = std::min(std::max(right - size.width(), left), std::max(x, left));
        // Screen y grows downwards here: the lower edge is the one kept visible when too tall.
        y = std::max(std::min(bottom - size.height(), top), std::min(y, bottom - size.height()));
    }
    return QRect(QPoint(x, y), size);
}

void AuthWindowFrameAnchor::resize(QSize size)
{
    const QRect current = m_window->geometry();
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect target = resizedFrame(
        current, size, screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    if (target == current) {
        fixCompactSize();
        return;
    }
    m_window->setMinimumSize(QSize(0, 0));
    m_window->setMaximumSize(QSize(unlimited, unlimited));
    m_animation.stop();
    m_animation.setStartValue(current);
    m_animation.setEndValue(target);
    m_animation.start();
}
