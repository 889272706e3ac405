#include "settings/ShortcutsSettingsModel.h"

#include "platform/foundation/GlobalShortcutName.h"
#include "platform/foundation/Settings.h"
#include "platform/shortcuts/GlobalShortcutRegistrar.h"
#include "settings/SettingsEnvironment.h"

using namespace Qt::StringLiterals;

namespace {

GlobalShortcutRegistrar *registrarOf(const SettingsEnvironment *environment)
{
    return environment ? environment->services().shortcuts : nullptr;
}

QString sectionOf(const QString &name)
{
    return name == GlobalShortcutName::generateAIReport || name == GlobalShortcutName::openAIReports
        ? u"Reports"_s
        : u"Global Shortcuts"_s;
}

} // namespace

void ShortcutsSettingsModel::wire()
{
    GlobalShortcutRegistrar *registrar = registrarOf(environment());
    if (!registrar)
        return;
    for (const GlobalShortcutName::Entry &entry : GlobalShortcutName::all())
        settings()->watch(
            GlobalShortcutRegistrar::settingsKey(entry.name), this, [this] { Q_EMIT rowsChanged(); });
    connect(registrar, &GlobalShortcutRegistrar::grabRefused, this, &ShortcutsSettingsModel::rowsChanged);
    Q_EMIT environmentChanged();
}

QVariantList ShortcutsSettingsModel::rows() const
{
    QVariantList rows;
    const GlobalShortcutRegistrar *registrar = registrarOf(environment());
    for (const GlobalShortcutName::Entry &entry : GlobalShortcutName::all()) {
        const std::optional<QKeyCombination> shortcut
            = registrar ? registrar->shortcut(entry.name) : std::nullopt;
        const QString text = GlobalShortcutRegistrar::text(shortcut);
        const bool refused = registrar && shortcut && registrar->isRefused(entry.name);
        rows.append(QVariantMap {{u"name"_s, entry.name}, {u"label"_s, entry.settingsLabel},
            {u"section"_s, sectionOf(entry.name)}, {u"shortcut"_s, text},
            {u"refused"_s, refused ? u"Another program holds %1."_s.arg(text) : QString()}});
    }
    return rows;
}

QString ShortcutsSettingsModel::unsupportedCaption() const
{
    const GlobalShortcutRegistrar *registrar = registrarOf(environment());
    return registrar && registrar->isSupported() ? QString() : unsupportedText;
}

bool ShortcutsSettingsModel::completesCombination(int key, int modifiers)
{
    static const QList<int> modifierKeys {Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Shift,
        Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_AltGr, Qt::Key_Hyper_L, Qt::Key_Hyper_R, Qt::Key_unknown};
    const Qt::KeyboardModifiers held = Qt::KeyboardModifiers(modifiers);
    return !modifierKeys.contains(key) && (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QString ShortcutsSettingsModel::record(const QString &name, int key, int modifiers)
{
    GlobalShortcutRegistrar *registrar = registrarOf(environment());
    if (!registrar || !completesCombination(key, modifiers))
        return u"Use Ctrl, Alt or Super with a key."_s;
    const Qt::KeyboardModifiers kept = Qt::KeyboardModifiers(modifiers)
        & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    const QKeyCombination combination(kept, Qt::Key(key));
    for (const GlobalShortcutName::Entry &entry : GlobalShortcutName::all()) {
        if (entry.name != name && registrar->shortcut(entry.name) == combination)
            return u"%1 is already used by %2."_s.arg(
                GlobalShortcutRegistrar::text(combination), entry.settingsLabel);
    }
    registrar->setShortcut(name, combination);
    return {};
}

void ShortcutsSettingsModel::clear(const QString &name)
{
    if (GlobalShortcutRegistrar *registrar = registrarOf(environment()))
        registrar->removeShortcut(name);
}
