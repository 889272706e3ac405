#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Whether Ctrl is held, as the application's own key events tell it, while the monitor exists.
/// Nothing is consumed. A Ctrl released while another application is active stays "held" until
/// the next key event reaches this one.
class ModifierKeyMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isCommandKeyPressed READ isCommandKeyPressed NOTIFY isCommandKeyPressedChanged)

public:
    explicit ModifierKeyMonitor(QObject *parent = nullptr);
    ~ModifierKeyMonitor() override;

    bool isCommandKeyPressed() const { return m_pressed; }

Q_SIGNALS:
    void isCommandKeyPressedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_pressed = false;
};
