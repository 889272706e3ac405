#include "calendar/CalendarMatchIndex.h"

#include "calendar/FoldedText.h"

#include <QTextBoundaryFinder>

#include <span>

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
    index.m_sources.reserve(sources.size());
    // Tasks repeat their project's and client's texts: each distinct text is folded once and every
    // field that holds it names its place.
    QHash<QString, qint32> textPlaces;
    for (const CalendarMatchSource &source : sources) {
        const CalendarMatchIndex::Fields fields {qint32(index.m_fields.size()), qint32(source.fields.size())};
        for (const CalendarMatchRawField &raw : source.fields) {
            auto known = textPlaces.constFind(raw.value);
            if (known == textPlaces.constEnd()) {
                const QString normalized = CalendarMatching::normalize(raw.value);
                const QList<CalendarMatchSpan> words = CalendarMatching::tokenSpans(normalized);
                index.m_texts.append({qint32(index.m_characters.size()), qint32(index.m_tokens.size())});
                index.m_characters.append(normalized);
                index.m_tokens.append(words);
                known = textPlaces.insert(raw.value, qint32(index.m_texts.size() - 1));
            }
            Q_ASSERT(raw.weight >= 0 && raw.weight <= 0xff);
            index.m_fields.append(CalendarMatchIndex::Field {(quint32(*known) << 8) | quint32(raw.weight)});
        }
        index.m_sources.insert(source.id, fields);
    }
    if (!index.m_texts.isEmpty())
        index.m_texts.append({qint32(index.m_characters.size()), qint32(index.m_tokens.size())});
    index.m_characters.squeeze();
    index.m_texts.squeeze();
    index.m_tokens.squeeze();
    index.m_fields.squeeze();
    return index;
}

int CalendarMatchIndex::score(const QUuid &sourceId, QStringView eventText) const
{
    const auto found = m_sources.constFind(sourceId);
    if (found == m_sources.constEnd())
        return 0;
    int score = 0;
    for (const Field &field : std::span(m_fields.constData() + found->first, size_t(found->count))) {
        const Text &text = m_texts.at(field.text());
        const Text &next = m_texts.at(field.text() + 1);
        const QStringView normalized = QStringView(m_characters).mid(text.start, next.start - text.start);
        if (eventText.contains(normalized)) {
            score += field.weight();
            continue;
        }
        for (const CalendarMatchSpan &token :
            std::span(m_tokens.constData() + text.firstToken, size_t(next.firstToken - text.firstToken))) {
            if (eventText.contains(normalized.mid(token.start, token.length)))
                ++score;
        }
    }
    return score;
}
