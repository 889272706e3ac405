#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ActiveTimerModel;
class MenuBarLabelModel;
class PopoverModel;
class PopoverSize;
class PopoverStateBridge;
class Settings;
class StatusItem;
class TimerEngine;

Q_MOC_INCLUDE("app/shell/menubar/ActiveTimerModel.h")
Q_MOC_INCLUDE("app/shell/menubar/MenuBarLabelModel.h")
Q_MOC_INCLUDE("app/shell/menubar/PopoverModel.h")
Q_MOC_INCLUDE("app/shell/menubar/PopoverSize.h")
Q_MOC_INCLUDE("app/shell/menubar/PopoverStateBridge.h")

/// The menu-bar extra's view models, made once: the label drawn as the tray icon and its
/// tooltip, and the popover's state, task list, size and active timer panel. The popover is
/// open while its window has the focus.
class MenuBarExtra : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(PopoverStateBridge *popoverState READ popoverState CONSTANT)
    Q_PROPERTY(PopoverModel *popover READ popover CONSTANT)
    Q_PROPERTY(PopoverSize *popoverSize READ popoverSize CONSTANT)
    Q_PROPERTY(ActiveTimerModel *activeTimer READ activeTimer CONSTANT)
    Q_PROPERTY(MenuBarLabelModel *label READ label CONSTANT)
public:
    MenuBarExtra(TimerEngine *engine, Settings *settings, StatusItem *statusItem, QObject *parent = nullptr);

    PopoverStateBridge *popoverState() const { return m_popoverState; }
    PopoverModel *popover() const { return m_popover; }
    PopoverSize *popoverSize() const { return m_popoverSize; }
    ActiveTimerModel *activeTimer() const { return m_activeTimer; }
    MenuBarLabelModel *label() const { return m_label; }

private:
    void drawStatusIcon();

    StatusItem *m_statusItem;
    PopoverStateBridge *m_popoverState;
    MenuBarLabelModel *m_label;
    PopoverModel *m_popover;
    PopoverSize *m_popoverSize;
    ActiveTimerModel *m_activeTimer;
};
