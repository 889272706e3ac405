#include "reports/insights/ReportInsightText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Unicode properties make \b, \s, \d and case folding behave as ICU's do.
QRegularExpression insightPattern(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

/// Where each grapheme cluster starts, and the text's end.
QList<qsizetype> insightGraphemeStarts(const QString &text)
{
    QList<qsizetype> starts {0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        starts.append(finder.position());
    if (starts.last() != text.size())
        starts.append(text.size());
    return starts;
}

bool insightEndsAsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

bool insightLooksMalformed(const QString &paragraph)
{
    static const std::array<QRegularExpression, 11> patterns {
        insightPattern(uR"(^\()"_s),
        insightPattern(uR"(^\))"_s),
        insightPattern(u"^,"_s),
        insightPattern(uR"(^%\s*$)"_s),
        insightPattern(u"(?i)^same weekday"_s),
        insightPattern(u"(?i)^compared with$"_s),
        insightPattern(uR"(\d{4}-\d{2}-$)"_s),
        insightPattern(uR"(\([^)]*$)"_s),
        insightPattern(uR"((?i)^[a-z]\s+(?:tracked|billable|of|compared|time|hours)\b)"_s),
        insightPattern(uR"((?i)^[a-z]{1,3}\b\s+(?:tracked|billable|of|compared|time|hours)\b)"_s),
        insightPattern(u"(?i)tracked\\s+time\\)\\.\\s*[\"\u201C][^\"\u201D]+"_s),
    };
    for (const QRegularExpression &pattern : patterns) {
        if (pattern.match(paragraph).hasMatch())
            return true;
    }
    return false;
}

QString menuBarCut(const QString &paragraph)
{
    const QList<qsizetype> starts = insightGraphemeStarts(paragraph);
    const qsizetype length = starts.size() - 1;
    if (length <= 260)
        return paragraph;
    for (qsizetype i = 259; i >= 0; --i) {
        const QStringView cluster = QStringView(paragraph).sliced(starts[i], starts[i + 1] - starts[i]);
        if (cluster.size() == 1 && insightEndsAsSentence(cluster.front()))
            return paragraph.left(starts[i + 1]).trimmed();
    }
    return paragraph.left(starts[257]).trimmed() + u'\u2026';
}

} // namespace

namespace ReportInsightText {

QString unclearMessage(ReportInsightsSurface surface)
{
    return surface == ReportInsightsSurface::MenuBar
        ? u"Insight formatting was unclear. Open Reports for the full breakdown."_s
        : u"Insight formatting was unclear. Refresh insights to generate a cleaner summary."_s;
}

QString incompleteMessage()
{
    return u"The AI insight was incomplete \u2014 it may have been cut off. Refresh insights to try again."_s;
}

std::optional<QString> cleanInsightLine(const QString &line)
{
    static const QRegularExpression bullet = insightPattern(uR"(^[-*•]\s+)"_s);
    static const QRegularExpression number = insightPattern(uR"(^\d+[.)]\s+)"_s);
    static const QRegularExpression bold = insightPattern(uR"(\*\*([^*]+)\*\*)"_s);
    static const QRegularExpression italic = insightPattern(uR"(\*([^*]+)\*)"_s);
    static const QRegularExpression action = insightPattern(uR"((?i)^action\s*[:\-]?\s*)"_s);
    static const QRegularExpression check = insightPattern(uR"((?i)^check\s*[:\-]?\s*)"_s);
    QString cleaned = line;
    cleaned.replace(bullet, QString());
    cleaned.replace(number, QString());
    cleaned.replace(bold, u"\\1"_s);
    cleaned.replace(italic, u"\\1"_s);
    cleaned.replace(action, u"Recommendation: "_s);
    cleaned.replace(check, u"Check: "_s);
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

bool hasUnbalancedParentheses(const QString &text)
{
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth == 0)
                return true;
            --depth;
        }
    }
    return depth != 0;
}

QString sanitizeInsightText(const QString &text, ReportInsightsSurface surface)
{
    static const QRegularExpression lineBreak
        = insightPattern(u"[\\n\\x{0B}\\f\\r\\x{85}\\x{2028}\\x{2029}]"_s);
    static const QRegularExpression spaces = insightPattern(uR"(\s+)"_s);
    QString unfenced = text;
    unfenced.remove(u"```"_s);
    unfenced.remove(u'`');

    QStringList lines;
    for (const QString &piece : unfenced.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (const std::optional<QString> cleaned = cleanInsightLine(trimmed))
            lines.append(*cleaned);
    }
    const QString paragraph = lines.join(u' ').replace(spaces, u" "_s).trimmed();
    if (paragraph.isEmpty())
        return text.trimmed();
    if (insightLooksMalformed(paragraph) || hasUnbalancedParentheses(paragraph))
        return unclearMessage(surface);
    if (surface == ReportInsightsSurface::MenuBar)
        return menuBarCut(paragraph);
    if (insightGraphemeStarts(paragraph).size() - 1 > 20 && !insightEndsAsSentence(paragraph.back()))
        return incompleteMessage();
    return paragraph;
}

} // namespace ReportInsightText
