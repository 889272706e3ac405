#pragma once

#include "settings/SettingsTabModel.h"

#include <QVariantList>

/// The Shortcuts tab: the six global shortcuts, each recorded or cleared through the registrar,
/// which keeps them in the settings and takes their keys at once. A combination another row holds
/// is refused; a key the desktop refused shows on its row.
class ShortcutsSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    /// {name, label, section, shortcut (text), refused (text)} per row, in order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString unsupportedCaption READ unsupportedCaption NOTIFY environmentChanged)

public:
    static inline const QString unsupportedText
        = QStringLiteral("Global shortcuts need an X11 session; they are kept and work there.");

    using SettingsTabModel::SettingsTabModel;

    QVariantList rows() const;
    /// Empty where the registrar can take keys.
    QString unsupportedCaption() const;

    /// Stores the combination for the row: empty when taken, else why it was refused.
    Q_INVOKABLE QString record(const QString &name, int key, int modifiers);
    /// Removes the row's shortcut entry.
    Q_INVOKABLE void clear(const QString &name);
    /// Whether a key pressed with these modifiers makes a combination (a key with Ctrl, Alt or Super).
    Q_INVOKABLE static bool completesCombination(int key, int modifiers);

Q_SIGNALS:
    void rowsChanged();

protected:
    void wire() override;
};
