#include "platform/statusitem/X11FocusInWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#ifdef VELTO_HAVE_XCB
#include <xcb/xcb.h>
#endif

X11FocusInWatch *X11FocusInWatch::create(QObject *parent)
{
#ifdef VELTO_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return new X11FocusInWatch(parent);
#endif
    return nullptr;
}

X11FocusInWatch::X11FocusInWatch(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FocusInWatch::~X11FocusInWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void X11FocusInWatch::await(QWindow *window)
{
    m_window = window;
    m_mapped = false;
}

bool X11FocusInWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef VELTO_HAVE_XCB
    if (!m_window || !m_window->handle() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const auto window = xcb_window_t(m_window->winId());
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t *>(event)->window == window)
            m_mapped = true;
        break;
    case XCB_FOCUS_IN: {
        const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        // A focus-in only because the pointer is over the window is not the focus (Qt ignores it too).
        if (m_mapped && focus->event == window && focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
            m_window.clear();
            Q_EMIT focusedIn();
        }
        break;
    }
    default:
        break;
    }
#else
    Q_UNUSED(eventType)
    Q_UNUSED(message)
#endif
    return false;
}
