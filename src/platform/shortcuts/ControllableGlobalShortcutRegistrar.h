#pragma once

#include "platform/shortcuts/GlobalShortcutRegistrar.h"

#include <QList>
#include <QSet>

/// A registrar for tests: keys are "taken" in memory, a test presses and releases them and
/// can have the desktop refuse a key or not support global keys at all.
class ControllableGlobalShortcutRegistrar : public GlobalShortcutRegistrar {
    Q_OBJECT
public:
    explicit ControllableGlobalShortcutRegistrar(Settings *settings, QObject *parent = nullptr);
    ~ControllableGlobalShortcutRegistrar() override;

    bool isSupported() const override { return m_supported; }
    void setSupported(bool supported) { m_supported = supported; }
    /// From now on the desktop refuses this key.
    void refuse(QKeyCombination shortcut) { m_refusedKeys.insert(shortcut.toCombined()); }

    /// The keys currently taken.
    QList<QKeyCombination> grabbed() const;
    /// A press and release of the key; false when the key is not taken (nothing runs then).
    bool pressAndRelease(QKeyCombination shortcut);

protected:
    bool grab(QKeyCombination shortcut) override;
    void ungrab(QKeyCombination shortcut) override;

private:
    bool m_supported = true;
    QSet<int> m_refusedKeys;
    QList<QKeyCombination> m_grabbed;
};
