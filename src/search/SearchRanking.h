#pragma once

#include <QString>
#include <QStringView>

/// The points one searched field gives for each kind of match (see fieldMatchScore).
struct FieldMatchWeights {
    int exact;
    int contains;
    int words;
};

/// The weights of the four fields a task is searched by; a name match outranks every other field.
namespace TaskSearchWeights {
inline constexpr FieldMatchWeights name {12000, 10000, 8000};
inline constexpr FieldMatchWeights projectName {4000, 3000, 2000};
inline constexpr FieldMatchWeights clientName {2500, 1800, 1200};
inline constexpr FieldMatchWeights note {900, 700, 450};
} // namespace TaskSearchWeights

/// How well a query matches one field; both already through normalizeSearchText.
/// Empty field: 0. Equal: exact. Field starts with the query: contains + 1000. Field contains it:
/// contains. Otherwise by the share r of the query's distinct words that the field also has:
/// r >= 0.85 gives words, >= 0.65 three quarters of it, >= 0.45 half of it (truncated), else 0.
int fieldMatchScore(QStringView normalizedQuery, QStringView normalizedField, FieldMatchWeights weights);

/// The raw texts a task is searched by; absent ones are empty. Views into the caller's strings.
struct TaskSearchFields {
    QStringView name;
    QStringView projectName;
    QStringView clientName;
    QStringView note;
};

/// A task's rank for a typed query: the best fieldMatchScore of its four fields with
/// TaskSearchWeights, 0 for no match. A query that normalises to nothing (punctuation only)
/// scores 1 for every task, so it filters nothing.
int taskSearchScore(QStringView query, const TaskSearchFields &fields);
/// The same for a query already through normalizeSearchText; for ranking many tasks against one query.
int taskSearchScoreForKey(QStringView normalizedQuery, const TaskSearchFields &fields);

/// A task's four fields through normalizeSearchText, made once and kept while its texts stay.
struct TaskSearchKeys {
    QString name;
    QString projectName;
    QString clientName;
    QString note;

    static TaskSearchKeys of(const TaskSearchFields &fields);
};
/// taskSearchScoreForKey with the fields' keys made already.
int taskSearchScoreForKeys(QStringView normalizedQuery, const TaskSearchKeys &keys);
