#include "platform/shortcuts/ControllableGlobalShortcutRegistrar.h"

ControllableGlobalShortcutRegistrar::ControllableGlobalShortcutRegistrar(Settings *settings, QObject *parent)
    : GlobalShortcutRegistrar(settings, parent)
{
}

ControllableGlobalShortcutRegistrar::~ControllableGlobalShortcutRegistrar()
{
    releaseAllGrabs();
}

QList<QKeyCombination> ControllableGlobalShortcutRegistrar::grabbed() const
{
    return m_grabbed;
}

bool ControllableGlobalShortcutRegistrar::pressAndRelease(QKeyCombination shortcut)
{
    if (!m_grabbed.contains(shortcut))
        return false;
    dispatchKeyDown(shortcut);
    dispatchKeyUp(shortcut);
    return true;
}

bool ControllableGlobalShortcutRegistrar::grab(QKeyCombination shortcut)
{
    if (m_refusedKeys.contains(shortcut.toCombined()))
        return false;
    m_grabbed.append(shortcut);
    return true;
}

void ControllableGlobalShortcutRegistrar::ungrab(QKeyCombination shortcut)
{
    m_grabbed.removeOne(shortcut);
}
