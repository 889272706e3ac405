#include "platform/shortcuts/GlobalShortcutRegistrar.h"

#include "platform/foundation/Settings.h"

#include <QKeySequence>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcShortcuts, "com.fernlake.Velto.GlobalShortcuts")

GlobalShortcutRegistrar::GlobalShortcutRegistrar(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

GlobalShortcutRegistrar::~GlobalShortcutRegistrar() = default;

QString GlobalShortcutRegistrar::settingsKey(const QString &name)
{
    return u"globalShortcut."_s + name;
}

QString GlobalShortcutRegistrar::text(const std::optional<QKeyCombination> &shortcut)
{
    return shortcut ? QKeySequence(*shortcut).toString(QKeySequence::PortableText) : QString();
}

std::optional<QKeyCombination> GlobalShortcutRegistrar::shortcut(const QString &name) const
{
    const std::optional<QString> stored = m_settings->text(settingsKey(name));
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(*stored, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

void GlobalShortcutRegistrar::setShortcut(const QString &name, const std::optional<QKeyCombination> &shortcut)
{
    m_settings->setValue(settingsKey(name), text(shortcut));
    updateGrab(name);
}

void GlobalShortcutRegistrar::removeShortcut(const QString &name)
{
    m_settings->remove(settingsKey(name));
    updateGrab(name);
}

void GlobalShortcutRegistrar::onKeyDown(const QString &name, Handler handler)
{
    addHandler(name, std::move(handler), false);
}

void GlobalShortcutRegistrar::onKeyUp(const QString &name, Handler handler)
{
    addHandler(name, std::move(handler), true);
}

QStringList GlobalShortcutRegistrar::refusedNames() const
{
    QStringList names;
    for (const QString &name : m_order) {
        if (m_refused.contains(name))
            names.append(name);
    }
    return names;
}

void GlobalShortcutRegistrar::addHandler(const QString &name, Handler handler, bool keyUp)
{
    if (!m_entries.contains(name))
        m_order.append(name);
    Entry &entry = m_entries[name];
    (keyUp ? entry.keyUp : entry.keyDown).push_back(std::move(handler));
    updateGrab(name);
}

void GlobalShortcutRegistrar::updateGrab(const QString &name)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end())
        return;
    Entry &entry = *found;
    const std::optional<QKeyCombination> wanted
        = entry.keyDown.empty() && entry.keyUp.empty() ? std::nullopt : shortcut(name);
    if (entry.held == wanted && !m_refused.contains(name))
        return;
    if (entry.held) {
        const int combined = entry.held->toCombined();
        if (--m_grabCounts[combined] == 0) {
            m_grabCounts.remove(combined);
            ungrab(*entry.held);
        }
        entry.held.reset();
    }
    m_refused.remove(name);
    if (!wanted || !isSupported())
        return;
    const int combined = wanted->toCombined();
    if (m_grabCounts.value(combined) == 0 && !grab(*wanted)) {
        m_refused.insert(name);
        qCWarning(lcShortcuts).noquote()
            << u"[GlobalShortcuts] ⚠️ The desktop refused %1 for %2: another program holds it"_s.arg(
                   text(wanted), name);
        Q_EMIT grabRefused(name, text(wanted));
        return;
    }
    ++m_grabCounts[combined];
    entry.held = wanted;
}

void GlobalShortcutRegistrar::dispatchKeyDown(QKeyCombination shortcut)
{
    dispatch(shortcut, false);
}

void GlobalShortcutRegistrar::dispatchKeyUp(QKeyCombination shortcut)
{
    dispatch(shortcut, true);
}

void GlobalShortcutRegistrar::dispatch(QKeyCombination shortcut, bool keyUp)
{
    // Handlers may add handlers: run copies of the lists as they were when the key came.
    std::vector<Handler> toRun;
    for (const QString &name : std::as_const(m_order)) {
        const Entry &entry = m_entries[name];
        if (entry.held != shortcut)
            continue;
        const std::vector<Handler> &handlers = keyUp ? entry.keyUp : entry.keyDown;
        toRun.insert(toRun.end(), handlers.begin(), handlers.end());
    }
    for (const Handler &handler : toRun)
        handler();
}

void GlobalShortcutRegistrar::releaseAllGrabs()
{
    for (Entry &entry : m_entries) {
        if (!entry.held)
            continue;
        const int combined = entry.held->toCombined();
        if (--m_grabCounts[combined] == 0) {
            m_grabCounts.remove(combined);
            ungrab(*entry.held);
        }
        entry.held.reset();
    }
}
