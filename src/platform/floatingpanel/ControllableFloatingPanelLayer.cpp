#include "platform/floatingpanel/ControllableFloatingPanelLayer.h"

#include <QWindow>

void ControllableFloatingPanelLayer::present(QWindow *window, const QRect &frame)
{
    presentedFrames.append(frame);
    m_last = window;
    if (!refusesFocus) {
        FloatingPanelLayer::present(window, frame);
        return;
    }
    window->setGeometry(frame);
    watchActivation(window);
    window->show();
}

void ControllableFloatingPanelLayer::deactivate()
{
    if (m_last)
        Q_EMIT deactivated(m_last);
}
