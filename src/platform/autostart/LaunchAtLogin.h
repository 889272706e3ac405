#pragma once

#include <QString>

/// Starting the program when the person logs in, as the desktop's XDG autostart does it: our
/// entry "com.fernlake.Velto.desktop" in the autostart folder of $XDG_CONFIG_HOME (~/.config when
/// unset), running this program. Nothing here asks the person: no approval is ever pending.
class LaunchAtLogin {
public:
    enum class Status { NotRegistered, Enabled, RequiresApproval, NotFound };

    static inline const QString entryFileName = QStringLiteral("com.fernlake.Velto.desktop");

    /// The entry runs `programPath`; it lives in `configFolder`/autostart.
    LaunchAtLogin(QString programPath, QString configFolder);
    /// This running program, in the person's configuration folder.
    static LaunchAtLogin forThisProgram();

    QString entryPath() const;
    /// Enabled while our entry is there and neither hidden nor turned off.
    Status status() const;
    /// Writes our entry, only when its content differs; false with `error` set when it cannot.
    bool registerEntry(QString *error = nullptr) const;
    /// Removes our entry; a file at that place that is not ours stays.
    bool unregisterEntry(QString *error = nullptr) const;
    /// The text our entry holds.
    QString entryText() const;

private:
    bool isOurs(const QString &text) const;

    QString m_programPath;
    QString m_configFolder;
};
