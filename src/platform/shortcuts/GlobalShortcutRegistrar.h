#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Settings;

/// Named keyboard shortcuts that act while any program is in front. Each name's shortcut is
/// kept in the settings; handlers run in the order they were added, for every name whose
/// shortcut was pressed or released. A key is taken from the system once, however many
/// handlers or names use it, and only while some name with a handler holds it.
class GlobalShortcutRegistrar : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit GlobalShortcutRegistrar(Settings *settings, QObject *parent = nullptr);
    ~GlobalShortcutRegistrar() override;

    /// The settings key under which the name's shortcut is kept.
    static QString settingsKey(const QString &name);
    /// "Meta+K" and the like; empty for no shortcut.
    static QString text(const std::optional<QKeyCombination> &shortcut);

    /// Whether this desktop lets the program take keys for itself.
    virtual bool isSupported() const = 0;

    /// The stored shortcut; none when nothing or an empty entry is stored.
    std::optional<QKeyCombination> shortcut(const QString &name) const;
    /// Stores the shortcut (none stores an empty entry, which keeps defaults away) and takes
    /// the new key in place of the old one.
    void setShortcut(const QString &name, const std::optional<QKeyCombination> &shortcut);
    /// Forgets the name's entry and lets its key go: a default written at launch comes back.
    void removeShortcut(const QString &name);
    /// Whether the system refused the name's key.
    bool isRefused(const QString &name) const { return m_refused.contains(name); }

    void onKeyDown(const QString &name, Handler handler);
    void onKeyUp(const QString &name, Handler handler);

    /// The names whose key the system refused to hand over (another program holds it).
    QStringList refusedNames() const;

Q_SIGNALS:
    void grabRefused(const QString &name, const QString &shortcutText);

protected:
    /// Takes the key from the system; false when refused.
    virtual bool grab(QKeyCombination shortcut) = 0;
    virtual void ungrab(QKeyCombination shortcut) = 0;
    /// Called by the implementation for a key it took.
    void dispatchKeyDown(QKeyCombination shortcut);
    void dispatchKeyUp(QKeyCombination shortcut);
    /// Tears down every grab; implementations call it from their destructor.
    void releaseAllGrabs();

private:
    struct Entry {
        std::vector<Handler> keyDown;
        std::vector<Handler> keyUp;
        std::optional<QKeyCombination> held;
    };

    void addHandler(const QString &name, Handler handler, bool keyUp);
    void updateGrab(const QString &name);
    void dispatch(QKeyCombination shortcut, bool keyUp);

    Settings *m_settings;
    QStringList m_order;
    QHash<QString, Entry> m_entries;
    QHash<int, int> m_grabCounts;
    QSet<QString> m_refused;
};
