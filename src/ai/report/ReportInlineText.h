#pragma once

#include <QList>
#include <QString>

/// Inline Markdown of report text (paragraphs, list items, quotes, cells, values, the summary) as
/// rich text that our code writes from escaped text: bold, italic, strikethrough, code, and links
/// for http(s) only. Raw HTML stays literal, images show their alt text, nothing loads a resource.
namespace ReportInlineText {

/// One line: leading block markers stay literal and leading spaces are kept.
QString richText(const QString &line);
/// Several lines, each read on its own, joined by line breaks.
QString richTextOfLines(const QString &text);
/// One piece of a line read as inline Markdown, for drawing it without rich text.
struct Span {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    bool strikeOut = false;
    /// An http(s) address when the piece is a link.
    QString link;
};
/// The line's pieces as richText() reads them.
QList<Span> spans(const QString &line);
/// The characters of `text` as rich text, nothing interpreted.
QString escaped(const QString &text);

} // namespace ReportInlineText
