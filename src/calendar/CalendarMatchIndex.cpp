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

QStringList CalendarMatching::tokens(QStringView normalized)
{
    QStringList result;
    QString run;
    qsizetype runLength = 0; // in grapheme clusters
    const auto finishRun = [&] {
        if (runLength >= 3)
            result.append(run);
        run.clear();
        runLength = 0;
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, normalized.toString());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView cluster = normalized.mid(start, end - start);
        start = end;
        if (cluster.isEmpty())
            continue;
        if (isWordCharacter(cluster.toUcs4().first())) {
            run.append(cluster);
            ++runLength;
        } else {
            finishRun();
        }
    }
    finishRun();
    return result;
}

CalendarMatchIndex buildCalendarMatchIndex(const QList<CalendarMatchSource> &sources)
{
    CalendarMatchIndex index;
    index.reserve(sources.size());
    for (const CalendarMatchSource &source : sources) {
        QList<CalendarMatchField> fields;
        fields.reserve(source.fields.size());
        for (const CalendarMatchRawField &raw : source.fields) {
            QString normalized = CalendarMatching::normalize(raw.value);
            QStringList words = CalendarMatching::tokens(normalized);
            fields.append({std::move(normalized), std::move(words), raw.weight});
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
        for (const QString &token : field.tokens) {
            if (eventText.contains(token))
                ++score;
        }
    }
    return score;
}
