#include "tracking/views/palette/CommandPaletteKeyMonitor.h"

#include "tracking/views/palette/CommandPaletteModel.h"

#include <QKeyEvent>

CommandPaletteKeyMonitor::CommandPaletteKeyMonitor(CommandPaletteModel *palette, QObject *parent)
    : QObject(parent)
    , m_palette(palette)
{
}

bool CommandPaletteKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_palette)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_palette->activateSelectedEntry();
        return true;
    case Qt::Key_Tab:
        if (key->modifiers() & Qt::ShiftModifier)
            return false;
        m_palette->handleTab();
        return true;
    case Qt::Key_Escape:
        m_palette->handleEscape();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // A held arrow moves once.
        if (!key->isAutoRepeat())
            m_palette->moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        return false;
    }
}
