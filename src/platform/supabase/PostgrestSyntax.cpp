#include "platform/supabase/PostgrestSyntax.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace PostgrestSyntax {

QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', u"\\\\"_s);
    escaped.replace(u'"', u"\\\""_s);
    return u'"' + escaped + u'"';
}

bool isValidColumn(const QString &column)
{
    static const QRegularExpression pattern(u"^[A-Za-z_][A-Za-z0-9_]*((->>?)[A-Za-z0-9_]+)*$"_s);
    return pattern.match(column).hasMatch();
}

QString cleanSelect(const QString &columns)
{
    QString cleaned;
    bool inQuotes = false;
    for (const QChar c : columns) {
        if (c == u'"')
            inQuotes = !inQuotes;
        if (!inQuotes && c.isSpace())
            continue;
        cleaned += c;
    }
    if (inQuotes)
        return {};
    // Anything outside names, "*", aliases, casts, JSON arrows and embedding parentheses
    // would be read by the service as syntax, so it is refused here.
    static const QRegularExpression allowed(u"^[A-Za-z0-9_*,:()!.\\->\"]+$"_s);
    if (cleaned.isEmpty() || !allowed.match(cleaned).hasMatch())
        return {};
    return cleaned;
}

QByteArray encodeQuery(const QList<QPair<QString, QString>> &items)
{
    QByteArray query;
    for (const auto &[key, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(key);
        query += '=';
        query += QUrl::toPercentEncoding(value);
    }
    return query;
}

QByteArray encodePathSegment(const QString &segment)
{
    return QUrl::toPercentEncoding(segment);
}

} // namespace PostgrestSyntax
