#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// The text rules of the REST query language: quoting of values inside lists and logic
/// groups, the shape of column names, and percent-encoding of the whole query string.
namespace PostgrestSyntax {

/// A value inside "in.(…)" or "or=(…)": always double-quoted, with backslash and double
/// quote escaped, so commas, dots, colons and parentheses in it stay data.
QString quoted(const QString &value);

/// Column names we send: letters, digits, underscore, optionally a JSON path with -> / ->>.
bool isValidColumn(const QString &column);

/// A select list: column names, "*", aliases and embedded resources; blanks outside quotes
/// are dropped as the service expects. Returns an empty string for text it would misread.
QString cleanSelect(const QString &columns);

/// "key=value&…" with every key and value percent-encoded (only unreserved characters stay).
QByteArray encodeQuery(const QList<QPair<QString, QString>> &items);

/// One path segment, percent-encoded (a "/" in the text is encoded too).
QByteArray encodePathSegment(const QString &segment);

} // namespace PostgrestSyntax
