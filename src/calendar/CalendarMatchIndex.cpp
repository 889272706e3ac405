#include "calendar/CalendarMatchIndex.h"

#include "calendar/FoldedText.h"

#include <QTextBoundaryFinder>

QString CalendarMatching::normalize(QStringView text)
{
    return FoldedText::fold(text).toLower();
}

namespace {

bool isWordCharacter(char32_t scalar)
{
    return QChar::isLetter(scalar) || QChar::isNumber(scalar);
}

} // namespace

QList<CalendarMatchSpan> CalendarMatching::tokenSpans(QStringView normalized)
{
    QList<CalendarMatchSpan> result;
    CalendarMatchSpan run;
    qsizetype runLength = 0; // in grapheme clusters
    const auto finishRun = [&] {
        if (runLength >= 3)
            result.append(run);
        run.length = 0;
        runLength = 0;
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, normalized.toString());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView cluster = normalized.mid(start, end - start);
        const qsizetype clusterStart = start;
        start = end;
        if (cluster.isEmpty())
            continue;
        if (isWordCharacter(cluster.toUcs4().first())) {
            // A run is whole clusters side by side, so it is one stretch of the text.
            if (runLength == 0)
                run.start = qint32(clusterStart);
            run.length += qint32(cluster.size());
            ++runLength;
        } else {
            finishRun();
        }
    }
    finishRun();
    return result;
}

QStringList CalendarMatching::tokens(QStringView normalized)
{
    QStringList result;
    for (const CalendarMatchSpan &span : tokenSpans(normalized))
        result.append(normalized.mid(span.start, span.length).toString());
    return result;
}

CalendarMatchIndex buildCalendarMatchIndex(const QList<CalendarMatchSource> &sources)
{
    CalendarMatchIndex index;
    index.reserve(sources.size());
    // Tasks repeat their project's and client's texts: each distinct text is folded once and its
    // folded form and tokens are shared by every field that holds it.
    QHash<QString, CalendarMatchField> folded;
    for (const CalendarMatchSource &source : sources) {
        QList<CalendarMatchField> fields;
        fields.reserve(source.fields.size());
        for (const CalendarMatchRawField &raw : source.fields) {
            auto known = folded.find(raw.value);
            if (known == folded.end()) {
                QString normalized = CalendarMatching::normalize(raw.value);
                normalized.squeeze();
                QList<CalendarMatchSpan> words = CalendarMatching::tokenSpans(normalized);
                words.squeeze();
                known = folded.insert(raw.value, {std::move(normalized), std::move(words), 0});
            }
            fields.append({known->normalized, known->tokens, raw.weight});
        }
        index.insert(source.id, std::move(fields));
    }
    return index;
}

int calendarMatchScore(const QList<CalendarMatchField> &fields, QStringView eventText)
{
    int score = 0;
    for (const CalendarMatchField &field : fields) {
        if (eventText.contains(field.normalized)) {
            score += field.weight;
            continue;
        }
        for (const CalendarMatchSpan &token : field.tokens) {
            if (eventText.contains(QStringView(field.normalized).mid(token.start, token.length)))
                ++score;
        }
    }
    return score;
}
