#include "platform/autostart/DesktopEntryExec.h"

using namespace Qt::StringLiterals;

namespace DesktopEntryExec {

QString quotedArgument(const QString &argument)
{
    static const QString reserved = u" \t\n\"'\\><~|&;$*?#()`"_s;
    QString escaped;
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c))
            needsQuotes = true;
        if (c == u'%') {
            escaped += u"%%"_s;
            continue;
        }
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return needsQuotes ? u'"' + escaped + u'"' : escaped;
}

QString value(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted.append(quotedArgument(argument));
    // The value is also a string of the file, whose own escapes come on top.
    QString line = quoted.join(u' ');
    line.replace(u"\\"_s, u"\\\\"_s);
    line.replace(u"\n"_s, u"\\n"_s);
    line.replace(u"\t"_s, u"\\t"_s);
    return line;
}

} // namespace DesktopEntryExec
