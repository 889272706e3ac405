#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

/// One trimmed, non-empty text of a task or project and what a meeting earns for containing it.
struct CalendarMatchRawField {
    QString value;
    int weight = 0;
    bool operator==(const CalendarMatchRawField &) const = default;
};

/// One candidate task or project as plain text, safe to hand to another thread.
struct CalendarMatchSource {
    QUuid id;
    QList<CalendarMatchRawField> fields;
    bool operator==(const CalendarMatchSource &) const = default;
};

/// Where one word token sits in its field's normalised text.
struct CalendarMatchSpan {
    qint32 start = 0;
    qint32 length = 0;
    bool operator==(const CalendarMatchSpan &) const = default;
};

/// Every task's or project's fields folded and cut into word tokens once, so scoring a meeting is
/// only substring tests. Built for thousands of sources at once: each distinct text is held once, all
/// of them side by side in one string (a string each cost more than its characters), its tokens are
/// places in it, and a source's fields are places in flat lists.
class CalendarMatchIndex {
public:
    bool isEmpty() const { return m_sources.isEmpty(); }
    /// Per field of the source: its weight when the text holds its whole value, else one per token
    /// the text holds; 0 for a source the index does not hold.
    int score(const QUuid &sourceId, QStringView eventText) const;

private:
    friend CalendarMatchIndex buildCalendarMatchIndex(const QList<CalendarMatchSource> &sources);

    /// Where a text begins in m_characters and its tokens in m_tokens; it ends where the next one
    /// begins (the last in the list marks the ends).
    struct Text {
        qint32 start = 0;
        qint32 firstToken = 0;
    };
    /// A text's place and the field's weight in one word: the weights are small, the places fewer
    /// than 2^24.
    struct Field {
        quint32 packed = 0;
        qint32 text() const { return qint32(packed >> 8); }
        int weight() const { return int(packed & 0xff); }
    };
    struct Fields {
        qint32 first = 0;
        qint32 count = 0;
    };

    QString m_characters;
    QList<Text> m_texts;
    QList<CalendarMatchSpan> m_tokens;
    QList<Field> m_fields;
    QHash<QUuid, Fields> m_sources;
};

namespace CalendarMatching {

/// Case and accents folded the same in every locale, then lower-cased; nothing else changes.
QString normalize(QStringView text);
/// The runs of letters and digits of a normalised text that are at least 3 characters long,
/// in order, repeats kept.
QStringList tokens(QStringView normalized);
/// Where `tokens` finds each token in the text.
QList<CalendarMatchSpan> tokenSpans(QStringView normalized);

} // namespace CalendarMatching

/// The fields of every source, under its id; pure, runs on any thread.
CalendarMatchIndex buildCalendarMatchIndex(const QList<CalendarMatchSource> &sources);
