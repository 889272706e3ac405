#pragma once

#include <QString>
#include <QStringList>

/// The Exec key of a desktop entry, written as the Desktop Entry rules ask: an argument with a
/// reserved character in double quotes with `"`, `` ` ``, `$` and `\` escaped, a `%` doubled, and the
/// whole value escaped once more as a string value of the file.
namespace DesktopEntryExec {

/// One argument as the Exec value holds it (before the file's own string escaping).
QString quotedArgument(const QString &argument);
/// The line's value, ready to follow "Exec=" in the file.
QString value(const QStringList &arguments);

} // namespace DesktopEntryExec
