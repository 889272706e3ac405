#include "app/shell/menubar/MenuBarExtra.h"

#include "app/shell/menubar/ActiveTimerModel.h"
#include "app/shell/menubar/MenuBarChipIcon.h"
#include "app/shell/menubar/MenuBarLabelModel.h"
#include "app/shell/menubar/PopoverModel.h"
#include "app/shell/menubar/PopoverSize.h"
#include "app/shell/menubar/PopoverStateBridge.h"
#include "platform/statusitem/StatusItem.h"

#include <QGuiApplication>
#include <QPalette>

MenuBarExtra::MenuBarExtra(TimerEngine *engine, Settings *settings, StatusItem *statusItem, QObject *parent)
    : QObject(parent)
    , m_statusItem(statusItem)
    , m_popoverState(new PopoverStateBridge(this))
    , m_label(new MenuBarLabelModel(engine, settings, m_popoverState, this))
    , m_popover(new PopoverModel(engine, m_popoverState, this))
    , m_popoverSize(new PopoverSize(settings, this))
    , m_activeTimer(new ActiveTimerModel(engine, this))
{
    connect(m_popoverState, &PopoverStateBridge::isOpenChanged, this, [this] {
        m_activeTimer->setLiveTicksEnabled(m_popoverState->isOpen());
        if (m_popoverState->isOpen())
            m_activeTimer->restingAreaAppeared();
    });
    m_activeTimer->setLiveTicksEnabled(false);
    if (!statusItem)
        return;
    connect(statusItem, &StatusItem::popoverActiveChanged, m_popoverState, &PopoverStateBridge::setOpen);
    // Without a tray the icon and its tooltip show nowhere: neither is drawn, nor the tooltip's
    // text made each second while a timer runs.
    if (!statusItem->isTrayAvailable())
        return;
    connect(m_label, &MenuBarLabelModel::chipChanged, this, &MenuBarExtra::drawStatusIcon);
    connect(m_label, &MenuBarLabelModel::labelChanged, this,
        [this] { m_statusItem->setToolTip(m_label->toolTip()); });
    drawStatusIcon();
    m_statusItem->setToolTip(m_label->toolTip());
}

void MenuBarExtra::drawStatusIcon()
{
    const QColor primary = QGuiApplication::palette().color(QPalette::WindowText);
    m_statusItem->setIcon(MenuBarChipIcon::icon({m_label->chipColorHex(), m_label->iconName(),
        m_label->iconColor(), m_label->isHighlighted(), primary}));
}
