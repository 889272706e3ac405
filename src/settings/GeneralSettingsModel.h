#pragma once

#include "settings/SettingsTabModel.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

/// The General tab: appearance and accent colour, launch at login, what the tray shows, account
/// deletion and the support text. Settings are written the moment a control changes; the rest is
/// the tab's own state while it lives.
class GeneralSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appearanceMode READ appearanceMode NOTIFY appearanceModeChanged)
    /// The "System" thumbnail's colours ("window", "titleBar", "bar"), from the desktop's palette
    /// even while the application shows a light or dark one of its own.
    Q_PROPERTY(QVariantMap systemPreview READ systemPreview NOTIFY systemPreviewChanged)
    Q_PROPERTY(QString accentHex READ accentHex WRITE setAccentHex NOTIFY accentHexChanged)
    Q_PROPERTY(QStringList accentPresets READ accentPresets CONSTANT)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(
        QString menuBarDisplayMode READ menuBarDisplayMode WRITE setMenuBarDisplayMode NOTIFY menuBarChanged)
    Q_PROPERTY(QVariantList menuBarModes READ menuBarModes CONSTANT)
    Q_PROPERTY(bool menuBarShowsTaskDetails READ menuBarShowsTaskDetails WRITE setMenuBarShowsTaskDetails
            NOTIFY menuBarChanged)
    Q_PROPERTY(QString trayCaption READ trayCaption CONSTANT)
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY accountChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY accountChanged)
    Q_PROPERTY(QString accountDeletionError READ accountDeletionError NOTIFY accountChanged)
    Q_PROPERTY(bool didCopyDebugInfo READ didCopyDebugInfo NOTIFY didCopyDebugInfoChanged)
    Q_PROPERTY(QString workspaceCaption READ workspaceCaption NOTIFY accountChanged)
    Q_PROPERTY(bool hasBackupBlock READ hasBackupBlock NOTIFY environmentChanged)

public:
    static inline const QString appearanceModeKey = QStringLiteral("appearanceMode");
    static inline const QString accentKey = QStringLiteral("appAccentColorHex");
    static inline const QString menuBarDisplayModeKey = QStringLiteral("menuBarDisplayMode");
    static inline const QString menuBarShowsTaskDetailsKey = QStringLiteral("menuBarShowsTaskDetails");
    /// The accent "Reset to Velto Lime" writes: the lime it names.
    static inline const QString veltoLime = QStringLiteral("#DFFE62");
    static constexpr int copiedFeedbackMs = 2000;

    explicit GeneralSettingsModel(QObject *parent = nullptr);

    QString appearanceMode() const;
    /// Stores the mode, writes the settings out and applies it to every window.
    Q_INVOKABLE void selectAppearance(const QString &mode);
    QVariantMap systemPreview() const;
    QString accentHex() const;
    void setAccentHex(const QString &hex);
    QStringList accentPresets() const;
    Q_INVOKABLE void resetAccent() { setAccentHex(veltoLime); }

    bool launchAtLogin() const { return m_launchAtLogin; }
    /// Registers or removes the login entry, then reads back what is really there.
    void setLaunchAtLogin(bool enabled);
    Q_INVOKABLE void refreshLoginItemStatus();

    QString menuBarDisplayMode() const;
    void setMenuBarDisplayMode(const QString &mode);
    QVariantList menuBarModes() const;
    bool menuBarShowsTaskDetails() const;
    void setMenuBarShowsTaskDetails(bool shows);
    QString trayCaption() const;

    bool canDeleteAccount() const;
    bool isDeletingAccount() const { return m_isDeletingAccount; }
    QString accountDeletionError() const { return m_accountDeletionError; }
    Q_INVOKABLE void runAccountDeletion();

    bool didCopyDebugInfo() const { return m_didCopyDebugInfo; }
    Q_INVOKABLE void copySupportDebugInfo();
    Q_INVOKABLE QString supportDebugInfoText() const;
    QString workspaceCaption() const;
    bool hasBackupBlock() const;

Q_SIGNALS:
    void appearanceModeChanged();
    void systemPreviewChanged();
    void accentHexChanged();
    void launchAtLoginChanged();
    void menuBarChanged();
    void accountChanged();
    void didCopyDebugInfoChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    void setDidCopy(bool copied);

    bool m_launchAtLogin = false;
    bool m_isDeletingAccount = false;
    QString m_accountDeletionError;
    bool m_didCopyDebugInfo = false;
};
