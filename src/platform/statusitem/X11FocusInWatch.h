#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

/// Sees the X server give a window the keyboard focus after the window was mapped. Qt reports no
/// activation for a window it still counts as active, as when it is hidden and shown again before
/// the focus-out of the earlier showing arrived; the server's own events tell the showings apart.
class X11FocusInWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    /// A watch where the program speaks to an X server, else none.
    static X11FocusInWatch *create(QObject *parent);
    ~X11FocusInWatch() override;

    /// Waits for `window`'s next mapping and the focus given to it after that.
    void await(QWindow *window);
    /// Whether the awaited window has been mapped since `await`.
    bool hasMapped() const { return m_mapped; }
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    /// The awaited window was mapped and then given the focus.
    void focusedIn();

private:
    explicit X11FocusInWatch(QObject *parent);

    QPointer<QWindow> m_window;
    bool m_mapped = false;
};
