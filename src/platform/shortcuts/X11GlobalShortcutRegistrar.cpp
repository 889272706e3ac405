#include "platform/shortcuts/X11GlobalShortcutRegistrar.h"

#include <QGuiApplication>
#include <QHash>
#include <QSocketNotifier>

#ifdef VELTO_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

using namespace Qt::StringLiterals;

#ifdef VELTO_HAVE_X11
namespace {

// Caps Lock and Num Lock must not stop a shortcut: each key is grabbed with every mix of them.
const unsigned int lockMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned int relevantModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

bool grabFailed = false;

int recordGrabError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        grabFailed = true;
    return 0;
}

KeySym keySymFor(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return XK_F1 + (key - Qt::Key_F1);
    static const QHash<int, KeySym> others {
        {Qt::Key_Space, XK_space},
        {Qt::Key_Comma, XK_comma},
        {Qt::Key_Period, XK_period},
        {Qt::Key_Slash, XK_slash},
        {Qt::Key_Semicolon, XK_semicolon},
        {Qt::Key_Apostrophe, XK_apostrophe},
        {Qt::Key_BracketLeft, XK_bracketleft},
        {Qt::Key_BracketRight, XK_bracketright},
        {Qt::Key_Backslash, XK_backslash},
        {Qt::Key_Minus, XK_minus},
        {Qt::Key_Equal, XK_equal},
        {Qt::Key_QuoteLeft, XK_grave},
        {Qt::Key_Return, XK_Return},
        {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Tab, XK_Tab},
        {Qt::Key_Escape, XK_Escape},
        {Qt::Key_Backspace, XK_BackSpace},
        {Qt::Key_Delete, XK_Delete},
        {Qt::Key_Insert, XK_Insert},
        {Qt::Key_Home, XK_Home},
        {Qt::Key_End, XK_End},
        {Qt::Key_PageUp, XK_Prior},
        {Qt::Key_PageDown, XK_Next},
        {Qt::Key_Left, XK_Left},
        {Qt::Key_Right, XK_Right},
        {Qt::Key_Up, XK_Up},
        {Qt::Key_Down, XK_Down},
    };
    return others.value(key, NoSymbol);
}

unsigned int x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    unsigned int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1Mask;
    // Meta is the Super (Windows) key on X11.
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4Mask;
    return mask;
}

} // namespace

struct X11GlobalShortcutRegistrar::Connection {
    Display *display = nullptr;
    Window root = 0;
    // The keycode and modifier mask each taken shortcut arrives with.
    QHash<QPair<unsigned int, unsigned int>, QKeyCombination> taken;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
};
#else
struct X11GlobalShortcutRegistrar::Connection { };
#endif

X11GlobalShortcutRegistrar::X11GlobalShortcutRegistrar(Settings *settings, QObject *parent)
    : GlobalShortcutRegistrar(settings, parent)
{
#ifdef VELTO_HAVE_X11
    // Only an X11 session: XWayland sees keys sent to X11 windows alone.
    if (QGuiApplication::platformName() != u"xcb"_s || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_connection = std::make_unique<Connection>();
    m_connection->display = display;
    m_connection->root = DefaultRootWindow(display);
    // Holding a key down repeats presses only, so a release means the keys were let go.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalShortcutRegistrar::readEvents);
#endif
}

X11GlobalShortcutRegistrar::~X11GlobalShortcutRegistrar()
{
    releaseAllGrabs();
}

bool X11GlobalShortcutRegistrar::isSupported() const
{
    return m_connection != nullptr;
}

bool X11GlobalShortcutRegistrar::grab(QKeyCombination shortcut)
{
#ifdef VELTO_HAVE_X11
    if (!m_connection)
        return false;
    Display *display = m_connection->display;
    const KeySym symbol = keySymFor(shortcut.key());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0)
        return false;
    const unsigned int modifiers = x11Modifiers(shortcut.keyboardModifiers());
    XSync(display, False);
    grabFailed = false;
    XErrorHandler previous = XSetErrorHandler(recordGrabError);
    for (unsigned int lock : lockMasks)
        XGrabKey(display, code, modifiers | lock, m_connection->root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (grabFailed) {
        for (unsigned int lock : lockMasks)
            XUngrabKey(display, code, modifiers | lock, m_connection->root);
        XFlush(display);
        return false;
    }
    m_connection->taken.insert({code, modifiers}, shortcut);
    return true;
#else
    Q_UNUSED(shortcut);
    return false;
#endif
}

void X11GlobalShortcutRegistrar::ungrab(QKeyCombination shortcut)
{
#ifdef VELTO_HAVE_X11
    if (!m_connection)
        return;
    Display *display = m_connection->display;
    const KeySym symbol = keySymFor(shortcut.key());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    const unsigned int modifiers = x11Modifiers(shortcut.keyboardModifiers());
    for (unsigned int lock : lockMasks)
        XUngrabKey(display, code, modifiers | lock, m_connection->root);
    XFlush(display);
    m_connection->taken.remove({code, modifiers});
#else
    Q_UNUSED(shortcut);
#endif
}

void X11GlobalShortcutRegistrar::readEvents()
{
#ifdef VELTO_HAVE_X11
    Display *display = m_connection->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const auto found
            = m_connection->taken.constFind({event.xkey.keycode, event.xkey.state & relevantModifiers});
        if (found == m_connection->taken.constEnd())
            continue;
        if (event.type == KeyPress)
            dispatchKeyDown(*found);
        else
            dispatchKeyUp(*found);
    }
#endif
}
