#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

/// Says `drawn()` once the window has drawn a frame with this item in it, so a screen can show its
/// placeholders first and do its costly work after. In a window that draws no frame (not shown
/// yet, or none at all) it says so on the next turn of the event loop.
class AfterFirstFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AfterFirstFrame(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void drawn();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void arm();
    void fire();

    bool m_armed = false;
    bool m_fired = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frame;
    QTimer m_fallback;
};
