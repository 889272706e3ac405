#include "app/shell/menubar/PopoverStateBridge.h"

void PopoverStateBridge::setOpen(bool open)
{
    if (m_isOpen == open)
        return;
    m_isOpen = open;
    Q_EMIT isOpenChanged();
}
