#include "ai/report/ReportInlineText.h"

#include "ai/report/ReportDocument.h"
#include "platform/links/WebLink.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

/// A document that never fetches: an image or link target in report text stays a name.
class InlineTextDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// CommonMark with strikethrough and autolinks but without raw HTML; Qt's GitHub dialect would
// also read "_up_" as underline.
constexpr int inlineFeatureFlags = QTextDocument::MarkdownNoHTML | 0x0200 /* strikethrough */
    | 0x0004 /* URL autolinks */ | 0x0400 /* www autolinks */;

bool needsMarkdownReader(const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'*':
        case u'_':
        case u'`':
        case u'[':
        case u'~':
        case u'\\':
        case u'&':
        case u'<':
        case u'!':
            return true;
        default:
            break;
        }
    }
    return text.contains(u"://") || text.contains(u"www.", Qt::CaseInsensitive);
}

bool endsOrSpaceAt(const QString &text, qsizetype at)
{
    return at >= text.size() || text[at] == u' ' || text[at] == u'\t';
}

/// A backslash before a marker that would open a block (heading, quote, list item, rule, fence)
/// at the start of the line; "**bold**" or "~~gone~~" there stay inline markup.
QString withLeadingMarkerEscaped(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const bool opensBlock = first == u'#' || first == u'>'
        || ((first == u'-' || first == u'+' || first == u'*') && endsOrSpaceAt(text, 1))
        || text.startsWith(u"```"_s) || text.startsWith(u"~~~"_s)
        || ReportDocumentParser::isThematicBreak(text);
    if (opensBlock)
        return u"\\"_s + text;
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    if (digits > 0 && digits < text.size() && (text[digits] == u'.' || text[digits] == u')')
        && endsOrSpaceAt(text, digits + 1))
        return text.left(digits) + u'\\' + text.mid(digits);
    return text;
}

QString fragmentRichText(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    QString text;
    if (format.isImageFormat()) {
        text = ReportInlineText::escaped(format.property(QTextFormat::ImageAltText).toString());
    } else {
        text = ReportInlineText::escaped(fragment.text());
    }
    if (text.isEmpty())
        return text;
    if (format.fontFixedPitch())
        text = u"<code>"_s + text + u"</code>"_s;
    if (format.fontStrikeOut())
        text = u"<s>"_s + text + u"</s>"_s;
    if (format.fontItalic())
        text = u"<i>"_s + text + u"</i>"_s;
    if (format.fontWeight() >= QFont::DemiBold)
        text = u"<b>"_s + text + u"</b>"_s;
    if (format.isAnchor()) {
        const QUrl url(format.anchorHref(), QUrl::StrictMode);
        if (WebLink::openable(url))
            text = u"<a href=\"%1\">%2</a>"_s.arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text);
    }
    return text;
}

} // namespace

namespace ReportInlineText {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString richText(const QString &line)
{
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
        ++indent;
    const QString body = line.mid(indent);
    QString rich = escaped(line.left(indent));
    if (!needsMarkdownReader(body)) {
        rich += escaped(body);
    } else {
        // One document per thread, read into again for every line: making one costs more than
        // reading a line.
        static thread_local InlineTextDocument document;
        document.setMarkdown(
            withLeadingMarkerEscaped(body), QTextDocument::MarkdownFeatures(QFlag(inlineFeatureFlags)));
        bool firstBlock = true;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (!firstBlock)
                rich += u"<br>"_s;
            firstBlock = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().isValid())
                    rich += fragmentRichText(it.fragment());
            }
        }
    }
    // Runs of spaces stay as written.
    return u"<span style=\"white-space: pre-wrap\">"_s + rich + u"</span>"_s;
}

QList<Span> spans(const QString &line)
{
    if (!needsMarkdownReader(line))
        return {{line}};
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
        ++indent;
    QList<Span> pieces;
    if (indent > 0)
        pieces.append({line.left(indent)});
    static thread_local InlineTextDocument document;
    document.setMarkdown(withLeadingMarkerEscaped(line.mid(indent)),
        QTextDocument::MarkdownFeatures(QFlag(inlineFeatureFlags)));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            pieces.append({u" "_s});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            Span span;
            span.text = format.isImageFormat() ? format.property(QTextFormat::ImageAltText).toString()
                                               : fragment.text();
            span.bold = format.fontWeight() >= QFont::DemiBold;
            span.italic = format.fontItalic();
            span.code = format.fontFixedPitch();
            span.strikeOut = format.fontStrikeOut();
            if (format.isAnchor()) {
                const QUrl url(format.anchorHref(), QUrl::StrictMode);
                if (WebLink::openable(url))
                    span.link = url.toString();
            }
            if (!span.text.isEmpty())
                pieces.append(span);
        }
    }
    return pieces;
}

QString richTextOfLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        lines.append(richText(line));
    return lines.join(u"<br>"_s);
}

} // namespace ReportInlineText
