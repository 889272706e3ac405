#include "backend/signin/SignInInputRules.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace SignInInputRules {

namespace {

bool isBlank(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isLineBreak(char32_t c)
{
    switch (c) {
    case U'\n':
    case U'\r':
    case U'\v':
    case U'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

template <typename Predicate> QString trimmed(const QString &text, Predicate drop)
{
    const QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && drop(points.at(begin)))
        ++begin;
    while (end > begin && drop(points.at(end - 1)))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData() + begin), end - begin);
}

} // namespace

QString trimBlanks(const QString &text)
{
    return trimmed(text, [](char32_t c) { return isBlank(c); });
}

QString trimBlanksAndLineBreaks(const QString &text)
{
    return trimmed(text, [](char32_t c) { return isBlank(c) || isLineBreak(c); });
}

QString filterCodeInput(const QString &text)
{
    QString kept;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        // A cluster counts as a number when its first scalar does.
        const char32_t first = cluster.toUcs4().value(0);
        if (QChar::isNumber(first))
            kept += cluster;
        start = end;
    }
    return kept;
}

} // namespace SignInInputRules
