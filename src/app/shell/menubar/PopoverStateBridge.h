#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Whether the menu-bar popover is open: true while its window has the keyboard focus.
/// Only a change notifies.
class PopoverStateBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY isOpenChanged)
public:
    using QObject::QObject;

    bool isOpen() const { return m_isOpen; }
    void setOpen(bool open);

Q_SIGNALS:
    void isOpenChanged();

private:
    bool m_isOpen = false;
};
