#include "kit/controls/AfterFirstFrame.h"

#include <QQuickWindow>

namespace {

// A window can stop drawing between the check and the frame (hidden, minimised); the work still
// starts, a little later.
constexpr int noFrameMs = 500;

} // namespace

AfterFirstFrame::AfterFirstFrame(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, &AfterFirstFrame::fire);
}

void AfterFirstFrame::componentComplete()
{
    QQuickItem::componentComplete();
    arm();
}

void AfterFirstFrame::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && isComponentComplete())
        arm();
}

void AfterFirstFrame::arm()
{
    if (m_fired)
        return;
    QQuickWindow *shown = window();
    if (!shown || !shown->isExposed()) {
        // No frame to wait for: the next turn, after the rest of the component is complete.
        if (!m_armed) {
            m_armed = true;
            m_fallback.start(0);
        }
        return;
    }
    if (m_window == shown)
        return;
    m_armed = true;
    m_window = shown;
    disconnect(m_frame);
    // Queued: with a render thread the frame is swapped there.
    m_frame = connect(shown, &QQuickWindow::frameSwapped, this, &AfterFirstFrame::fire, Qt::QueuedConnection);
    m_fallback.start(noFrameMs);
    shown->update();
}

void AfterFirstFrame::fire()
{
    if (m_fired)
        return;
    m_fired = true;
    m_fallback.stop();
    disconnect(m_frame);
    Q_EMIT drawn();
}
