#pragma once

#include <QList>
#include <QString>

/// The names under which global keyboard shortcuts are kept, none with a default key.
namespace GlobalShortcutName {

inline const QString startStopTimer = QStringLiteral("startStopTimer");
inline const QString openPopover = QStringLiteral("openPopover");
inline const QString openDashboard = QStringLiteral("openDashboard");
inline const QString commandPalette = QStringLiteral("commandPalette");
inline const QString generateAIReport = QStringLiteral("generateAIReport");
inline const QString openAIReports = QStringLiteral("openAIReports");

struct Entry {
    QString name;
    QString settingsLabel;
};

/// The six shortcuts in settings order, each with the label the Shortcuts tab shows.
QList<Entry> all();
/// The settings label of a name ("Start / Stop Timer"); empty for an unknown name.
QString settingsLabel(const QString &name);

} // namespace GlobalShortcutName
