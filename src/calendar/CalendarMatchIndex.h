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

/// A raw field folded and cut into word tokens once, so scoring a meeting is only substring tests.
/// The tokens are places in the normalised text, not texts of their own: the index holds every
/// task's and project's words at once.
struct CalendarMatchField {
    QString normalized;
    QList<CalendarMatchSpan> tokens;
    int weight = 0;
};

using CalendarMatchIndex = QHash<QUuid, QList<CalendarMatchField>>;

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
/// Per field: its weight when the text holds its whole value, else one per token the text holds.
int calendarMatchScore(const QList<CalendarMatchField> &fields, QStringView eventText);
